// The words the input echo prints beside codes: solution types, programs, symmetry,
// surface and lens definitions, shapes, subtraction modes, polynomial types, aperture
// shapes and area weights. A code without a word gives an empty text.
#pragma once

#include <string_view>

#include "common/codes.hpp"
#include "records/rec_cases.hpp"
#include "records/symmetry.hpp"

namespace marvex::echo {

std::string_view solutionword(SolType soltype);
std::string_view feaprogword(FeaProg feaprog);
std::string_view feapostword(FeaPost feapost);
std::string_view optprogword(OptProg optprog);
std::string_view symmetryword(SymmType symmtype);
std::string_view surfdefword(int seltype);
std::string_view lensdefword(int sel);
std::string_view geometryword(int geomtype);  // the SURGEOM keyword of a shape code
std::string_view signword(int sign);
std::string_view gratingword(int gratype);
std::string_view rbsubword(int rbsub);
std::string_view powsubword(int powsub);
std::string_view polytypeword(int type);
std::string_view apershapeword(int shape);
std::string_view apersizeword(int shape);
std::string_view areaweightword(int code);
std::string_view componentword(DispComp comp);
std::string_view formword(CoefForm form);
std::string_view polysourceword(int source);

}  // namespace marvex::echo
