// The optical-interface layer: the calls of the platform's optical-interface library,
// answered by the engine itself.
//
// The library would obtain the linear optics models of the optical design from the optics
// program. On this platform the models must be given as a file (SYSWFE with the source
// FILE and a WFEFILE% card): GETLOM gives the fatal status with a message saying so. The
// message calls follow the protocol of the FE-interface layer.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/ifacelibs.hpp"

namespace marvex {

// The request for the linear optics models of every field point and wavelength, and what
// the library returns. The rigid-body columns of a slot come in this order: the requested
// components (Tx, Ty for decenter subtraction; Tx, Ty, Tz, Rx, Ry, Rz for all), then the
// power column when power is subtracted.
struct GetLomArgs {
    int printlevel = 0;
    int optrestyp = 0;
    int optprog = 0;                  // 1 CODE V, 2 Zemax
    const char* version = nullptr;    // optics program version text, 9 characters (NUL in the 9th)
    const char* modelfile = nullptr;  // optical model file name, NUL-terminated
    double wavelength = 0.0;          // the run's analysis wavelength
    int units = 0;                    // FE length unit code
    int dispcomp = 0;                 // SAG 0, NORM 1
    int systype = 0, sysmaxn = 0, sysmaxm = 0;  // system polynomial settings
    int nsurfp = 0;
    // Per slot 1..nsurfp (index 0 = slot 1).
    std::span<const int> sid, sign, optid;
    std::span<const double> offx, offy;
    std::span<const int> surftype, surfmaxn, surfmaxm;
    std::span<const double> fnorm1;
    std::span<const int> subtrb, subtpow, ifit;
    // The field points and wavelengths requested.
    std::span<const int> fields, wavelengths;
    int wfdata = 128;
    std::array<double, 4> losdel{}, wfedel{};
    int versionlen = 9, modellen = 492;
    // Returned: the models delivered with their field and wavelength attributes (per model),
    // the columns delivered per slot (rigid-body, twice the polynomial terms), twice the
    // system terms, and the rigid-body and polynomial sensitivity tables with their counts.
    int nsyslom = 0;
    std::vector<double> fieldx, fieldy, fieldwt, wavenm, wavewt;
    std::vector<int> rbcols, polycols2;
    int nsyscoef2 = 0;
    int nrblom = 0;
    std::vector<double> rblom;
    int npolylom = 0;
    std::vector<double> polylom;
};

int GETLOM(OptLib& lib, GetLomArgs& args);

int GETNUMMSGOPT(const OptLib& lib, int& count);
int GETMSGSIZEOPT(const OptLib& lib, int i, int& length);
int GETMSGTYPOPT(const OptLib& lib, int i, int& type);
int GETMSGOPT(const OptLib& lib, int i, std::span<char> buf, int length, int one);

}  // namespace marvex
