// Finite-difference checks of the eleven shape outputs, shared by the shape tests.
//
// First derivatives are checked against a fourth-order central difference of the value,
// second derivatives against one of the analytic first derivatives, so each order is
// checked against the one below it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "shapes/shapederivs.hpp"

namespace marvex::testing {

using ShapeFn = std::function<marvex::ShapeDerivs(double, double)>;

// d/dt of g at t by the five-point stencil.
inline double diff(const std::function<double(double)>& g, double t, double h)
{
    return (8.0 * (g(t + h) - g(t - h)) - (g(t + 2 * h) - g(t - 2 * h))) / (12.0 * h);
}

inline void near(const std::string& what, double analytic, double fd, double scale)
{
    EXPECT_NEAR(analytic, fd, 1e-7 * (1.0 + scale)) << what;
}

// Cartesian outputs at (x, y); h is the step, scale the magnitude the errors relate to.
inline void checkcartesian(const std::string& label, const ShapeFn& f, double x, double y, double h,
                           double scale)
{
    auto at = [&](double xx, double yy) { return f(xx, yy); };
    ShapeDerivs d = at(x, y);
    near(label + " zx", d.zx, diff([&](double t) { return at(t, y).z; }, x, h), scale);
    near(label + " zy", d.zy, diff([&](double t) { return at(x, t).z; }, y, h), scale);
    near(label + " zxx", d.zxx, diff([&](double t) { return at(t, y).zx; }, x, h), scale);
    near(label + " zyy", d.zyy, diff([&](double t) { return at(x, t).zy; }, y, h), scale);
    near(label + " zxy", d.zxy, diff([&](double t) { return at(x, t).zx; }, y, h), scale);
    near(label + " zyx", d.zxy, diff([&](double t) { return at(t, y).zy; }, x, h), scale);
}

// Polar outputs at radius r > 0 and angle th (radians).
inline void checkpolar(const std::string& label, const ShapeFn& f, double r, double th, double h,
                       double scale)
{
    auto at = [&](double rr, double tt) { return f(rr * std::cos(tt), rr * std::sin(tt)); };
    ShapeDerivs d = at(r, th);
    double ht = h / std::max(r, h);
    near(label + " zr", d.zr, diff([&](double t) { return at(t, th).z; }, r, h), scale);
    near(label + " zt", d.zt, diff([&](double t) { return at(r, t).z; }, th, ht), scale);
    near(label + " zrr", d.zrr, diff([&](double t) { return at(t, th).zr; }, r, h), scale);
    near(label + " ztt", d.ztt, diff([&](double t) { return at(r, t).zt; }, th, ht), scale);
    near(label + " zrt", d.zrt, diff([&](double t) { return at(r, t).zr; }, th, ht), scale);
    near(label + " ztr", d.zrt, diff([&](double t) { return at(t, th).zt; }, r, h), scale);
}

// Grazing shapes: z(x axial, y angle in degrees); the axial derivatives sit in zr, zrr and
// the angular ones in zt, ztt, zrt, taken per `angleunit` of y (1 per degree, or the
// radians-per-degree factor for derivatives by the angle in radians).
inline void checkgrazing(const std::string& label, const ShapeFn& f, double x, double y, double h,
                         double hy, double angleunit, double scale)
{
    ShapeDerivs d = f(x, y);
    near(label + " zr", d.zr, diff([&](double t) { return f(t, y).z; }, x, h), scale);
    near(label + " zrr", d.zrr, diff([&](double t) { return f(t, y).zr; }, x, h), scale);
    near(label + " zt", d.zt, diff([&](double t) { return f(x, t).z; }, y, hy) / angleunit, scale);
    near(label + " ztt", d.ztt, diff([&](double t) { return f(x, t).zt; }, y, hy) / angleunit, scale);
    near(label + " zrt", d.zrt, diff([&](double t) { return f(t, y).zt; }, x, h), scale);
    near(label + " ztr", d.zrt, diff([&](double t) { return f(x, t).zr; }, y, hy) / angleunit, scale);
}

}  // namespace marvex::testing
