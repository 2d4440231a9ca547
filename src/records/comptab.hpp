// `comptab`: the named components of a listing model (ANSYS components, ABAQUS and
// SolidWorks Simulation sets) that the deck selects by name. Filled once per run by the
// component reader (readcomp.hpp) before the rest of the model is read; the node reader
// of listing models, their element reader and the state-space outputs look members up in
// it. Rows are in file order; the members of one component are consecutive rows.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace marvex {

struct CompTab {
    int ncomp = 0;  // wanted component occurrences (a name under two instances counts twice)
    int nnode = 0;  // rows of compnode
    int nelem = 0;  // rows of compelem
    std::vector<std::string> compnam;              // [1..ncomp], 64 characters (element 0 unused)
    std::vector<int> compinst;                     // [1..ncomp], instance in force at the name line
    std::vector<std::array<int, 3>> compnode;      // [1..nnode]: instance, component, node id
    std::vector<std::array<int, 3>> compelem;      // [1..nelem]: instance, component, element id
};

}  // namespace marvex
