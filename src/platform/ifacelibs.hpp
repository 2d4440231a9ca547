// The engine's own layers in place of the platform's two closed interface libraries:
// the FE interface (exchange files for ABAQUS and SolidWorks Simulation models, results
// for the ABAQUS post-processor) and the optical interface (the linear optics model).
//
// Neither library exists on this platform. The layers offer the same calls with the same
// status protocol, so every step that uses them builds and runs: a call returns a status
// (1 warnings waiting, 2 fatal, anything else nothing to report) and leaves its messages
// behind, numbered from 1, for the four message calls; ifacemsgs (run/ifacemsgs.hpp)
// turns them into report lines. Each layer's state belongs to one run (RunContext::iface).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

inline constexpr int kIfaceNothing = 0;
inline constexpr int kIfaceWarnings = 1;
inline constexpr int kIfaceFatal = 2;

inline constexpr int kIfaceMsgWarning = 0;
inline constexpr int kIfaceMsgError = 1;

struct IfaceMsg {
    int type = kIfaceMsgWarning;  // 0 warning, 1 error
    std::string text;
};

// The messages of the latest call of one library. Every call but the message calls
// starts a new list.
struct IfaceMsgList {
    std::vector<IfaceMsg> msgs;
};

struct FeaLib {
    IfaceMsgList messages;
    bool writesnoted = false;  // the post-processor note has been given in this run
};

struct OptLib {
    IfaceMsgList messages;
};

struct IfaceLibs {
    FeaLib fea;
    OptLib opt;
};

// The message protocol shared by both layers (index i from 1).
int msgcount(const IfaceMsgList& list);
int msgsize(const IfaceMsgList& list, int i);   // 0 for a message that does not exist
int msgtype(const IfaceMsgList& list, int i);   // -1 for a message that does not exist
// Copies at most `len` characters of message i into buf and puts a NUL after them when
// the buffer has room; never writes past buf.
void msgtext(const IfaceMsgList& list, int i, std::span<char> buf, int len);

// The text of a NUL-terminated argument of declared length `len` (the part before the
// first NUL, or all `len` characters when there is none), so an argument without its NUL
// is never read past its end.
std::string_view ctext(const char* p, int len);

}  // namespace marvex
