// The message protocol of the interface-library layers.
#include "platform/ifacelibs.hpp"

#include <algorithm>
#include <cstring>

namespace marvex {

namespace {

// Answers the message calls from a list the caller holds, turning message numbers from 1 into
// vector slots. Size, type and text lookups share this one range check, so an unknown number
// yields 0, -1 or empty text.
const IfaceMsg* msgat(const IfaceMsgList& list, int i)
{
    if (i < 1 || static_cast<std::size_t>(i) > list.msgs.size()) return nullptr;
    return &list.msgs[static_cast<std::size_t>(i) - 1];
}

}  // namespace

int msgcount(const IfaceMsgList& list)
{
    return static_cast<int>(list.msgs.size());
}

int msgsize(const IfaceMsgList& list, int i)
{
    const IfaceMsg* m = msgat(list, i);
    return m ? static_cast<int>(m->text.size()) : 0;
}

int msgtype(const IfaceMsgList& list, int i)
{
    const IfaceMsg* m = msgat(list, i);
    return m ? m->type : -1;
}

void msgtext(const IfaceMsgList& list, int i, std::span<char> buf, int len)
{
    if (buf.empty()) return;
    const IfaceMsg* m = msgat(list, i);
    std::size_t n = 0;
    // The test on len comes before the cast, which would turn a negative length into a huge one.
    if (m && len > 0) n = std::min({m->text.size(), static_cast<std::size_t>(len), buf.size()});
    if (n > 0) std::memcpy(buf.data(), m->text.data(), n);
    // A copy that fills buf gets no NUL: "abcd" with len 4 ends in a NUL in five characters, not
    // in four.
    if (n < buf.size()) buf[n] = '\0';
}

std::string_view ctext(const char* p, int len)
{
    if (p == nullptr || len <= 0) return {};
    const void* nul = std::memchr(p, '\0', static_cast<std::size_t>(len));
    std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : static_cast<std::size_t>(len);
    return {p, n};
}

}  // namespace marvex
