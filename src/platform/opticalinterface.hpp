// The optical-interface layer: the calls of the platform's optical-interface library,
// answered by the engine itself.
//
// The library would obtain the linear optics model of the optical design from the optics
// program. On this platform the model must be given as a file (SYSWFE with the source
// FILE and a WFEFILE% card): GETLOM gives the fatal status with a message saying so. The
// message calls follow the protocol of the FE-interface layer.
#pragma once

#include <span>
#include <vector>

#include "platform/ifacelibs.hpp"

namespace marvex {

// The request for the linear optics model and what it would return.
struct GetLomArgs {
    int printlevel = 0;
    int optprog = 0;
    const char* version = nullptr;   // optics program version text, 9 characters
    const char* modelfile = nullptr; // optical model file name, 492 characters
    double wavelength = 0.0;
    int units = 0;
    int systype = 0, sysmaxn = 0, sysmaxm = 0;  // system polynomial settings
    std::span<const int> surftype, surfmaxn, surfmaxm;  // per-surface polynomial settings
    std::span<const int> fields, wavelengths;
    int versionlen = 9, modellen = 492;
    // Returned: the model's counts and its rigid-body and polynomial sensitivity tables.
    int nsurf = 0, nsyscoef = 0, nfield = 0, nwave = 0;
    std::vector<double> rbsens, polysens;
};

int GETLOM(OptLib& lib, GetLomArgs& args);

int GETNUMMSGOPT(const OptLib& lib, int& count);
int GETMSGSIZEOPT(const OptLib& lib, int i, int& length);
int GETMSGTYPOPT(const OptLib& lib, int i, int& type);
int GETMSGOPT(const OptLib& lib, int i, std::span<char> buf, int length, int one);

}  // namespace marvex
