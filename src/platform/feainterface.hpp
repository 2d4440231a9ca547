// The FE-interface layer: the calls of the platform's FE-interface library, answered by
// the engine itself.
//
// The library would prepare exchange files (extension "amvx") from ABAQUS and SolidWorks
// Simulation model and result files and write results for the ABAQUS post-processor. On
// this platform the exchange files must be supplied by the user: SETUPWRITE and SETUPREAD
// succeed when the exchange files they are to leave behind already exist and give the
// fatal status with a message naming the missing ones otherwise; the WRITE calls write
// nothing and note this once per run as a warning. Texts are NUL-terminated and their
// declared lengths follow the other arguments, as the library takes them; the layer never
// reads a text past its declared length.
#pragma once

#include <array>
#include <span>

#include "platform/ifacelibs.hpp"

namespace marvex {

// Prepares the model's exchange file. Arguments: model file name, job name, solution type,
// engine version text (11 characters), the integer 1; lengths 492, 492, 11.
int SETUPWRITE(FeaLib& lib, const char* modfile, const char* jobname, int soltype, const char* version, int one,
               int modlen, int joblen, int verlen);

// One family of selection cards as SETUPREAD takes it: the range entries (owner, first
// id, last id), the named entries (owner, NUL-terminated names of namelen characters) and
// the joined list of both (owner, NUL-terminated assembly lists of listlen characters).
struct SetupFamily {
    int nrange = 0;
    std::span<const int> rangeowner, rangefirst, rangelast;
    int nnamed = 0;
    std::span<const int> namedowner;
    std::span<const char> names;
    int namelen = 65;
    int njoined = 0;
    std::span<const int> joinedowner;
    std::span<const char> lists;
    int listlen = 561;
};

// The state-space output or force nodes: selection (NONE 0, NODE 1, NAME 2), the node
// entries with their first fields, the named entries with their names, and the lists.
struct SetupNodes {
    int sel = 0;
    int nnode = 0;
    std::span<const int> nodeid;
    int nnamed = 0;
    std::span<const char> names;
    int namelen = 65;
    int nlists = 0;
    std::span<const char> lists;
    int listlen = 561;
};

// The arguments of SETUPREAD in their order (the numbers are the argument positions).
struct SetupReadArgs {
    const char* modfile = nullptr;  // 1-3
    const char* dffile = nullptr;
    const char* affile = nullptr;
    int soltype = 0;                // 4
    int symmtype = 0;               // 5
    int lenunit = 0, tempunit = 0, forceunit = 0;  // 6-8
    int nslot = 0;                  // 9
    std::span<const int> slotid, slotsel;  // 10, 11
    SetupFamily surf;               // 12-23
    std::span<const int> weightkind;  // 24
    SetupFamily rb;                 // 25-36
    int nlens = 0;                  // 37
    std::span<const int> lensid, lenssel;  // 38, 39
    SetupFamily lens;               // 40-51
    SetupNodes outnodes;            // 52-60
    SetupNodes forcenodes;          // 61-69
    int nvector = 0;                // 70
    std::span<const int> vecfield1, vecfield2;  // 71, 72
    std::span<const char> vecnames;  // 73
    int vecnamelen = 65;            // 74
    std::span<const char> veclists;  // 75
    int veclistlen = 561;           // 76
    int distsel = 0;                // 77
    int dfstep = 0;                 // 78
    int ndfstep = 0;                // 79
    std::span<const double> dfsteplo, dfstephi;  // 80, 81
    int ndfcase1 = 0;               // 82
    std::span<const int> dfcase1lo, dfcase1hi;   // 83, 84
    std::span<const char> dfcase1names;          // 85
    int dfcase1namelen = 65;        // 86
    std::span<const int> dfcase1step;            // 87
    int ndfrange = 0;               // 88
    std::span<const int> dfrangeowner;           // 89: the DFCASE1 entry of each step range
    std::span<const double> dfrangelo, dfrangehi;  // 90, 91
    double fsttol = 0.0;            // 92
    int actsel = 0;                 // 93
    int nafcase = 0;                // 94
    std::span<const int> afcaselo, afcasehi;     // 95, 96
    std::span<const char> afcasenames;           // 97
    int afcasenamelen = 65;         // 98
    // The declared lengths of the text arguments, in order.
    std::array<int, 17> lengths{492, 492, 492, 65, 561, 65, 561, 65, 561, 65, 561, 65, 561, 65, 561, 65, 65};
};

// Prepares the exchange files of the model, disturbance and actuator files named (a name
// that is empty is not asked for) with the deck's selections applied.
int SETUPREAD(FeaLib& lib, const SetupReadArgs& args);

// An interpolated array's mesh for the post-processor: two array identifiers, the five
// 3-vectors of the array frame, the nodes (ids, x, y, z) and the four-node elements.
int WRITEARRVIZMESH(FeaLib& lib, int arrayid1, int arrayid2, const std::array<std::array<double, 3>, 5>& frame,
                    int nnode, std::span<const int> nodeid, std::span<const double> x, std::span<const double> y,
                    std::span<const double> z, int nelem, std::span<const int> elemid, std::span<const int> n1,
                    std::span<const int> n2, std::span<const int> n3, std::span<const int> n4);
// One case's values on an array mesh: two case identifiers, the array identifier, nodes.
int WRITEARRRESULTS(FeaLib& lib, int caseid1, int caseid2, int arrayid, int nnode, std::span<const int> nodeid,
                    std::span<const double> values);
// The nodal results of one pass: solution type, cases, nodes, the column count 13, the
// value table (column fastest, then node, then case), the cases' subcase ids and step
// numbers, the instance names (count, nodes per name, element length, names), the grid
// ids, the column labels and descriptions (each with its element length), the pass
// number (1 first pass, 2 diffractive pass), then the element lengths of the three texts.
int WRITENODRESULTS(FeaLib& lib, int soltype, int ndist, int nnode, int ncol, std::span<const double> values,
                    std::span<const int> subcase, std::span<const int> step, int nnames,
                    std::span<const int> namecounts, int namelen, std::span<const char> names,
                    std::span<const int> nodeid, int labellen, std::span<const char> labels, int desclen,
                    std::span<const char> descs, int pass, int namelen2, int labellen2, int desclen2);
// A coordinate system: 0, its id, its origin, the three triples of its matrix, and the
// dot products of the triples with the origin.
int WRITECORDSYS(FeaLib& lib, int zero, int cid, std::span<const double> origin, std::span<const double> t1,
                 std::span<const double> t2, std::span<const double> t3, std::span<const double> t);

// The message calls, messages numbered from 1.
int GETNUMMSG(const FeaLib& lib, int& count);
int GETMSGSIZE(const FeaLib& lib, int i, int& length);
int GETMSGTYP(const FeaLib& lib, int i, int& type);
// Fetches message i into buf (length + 1 characters); never writes past buf.
int GETMSG(const FeaLib& lib, int i, std::span<char> buf, int length, int one);

}  // namespace marvex
