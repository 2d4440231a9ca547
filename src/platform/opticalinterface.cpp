// The optical-interface layer: the linear optics model comes from a file on this platform.
#include "platform/opticalinterface.hpp"

#include <string>

namespace marvex {

// Answers the optics request with a fatal status and one error message, which the caller then
// fetches through the message calls. Those read the list kept in lib, so they must run before the
// next GETLOM, which clears it.
int GETLOM(OptLib& lib, GetLomArgs& args)
{
    lib.messages.msgs.clear();
    args.nsyslom = args.nsyscoef2 = args.nrblom = args.npolylom = 0;
    args.rblom.clear();
    args.polylom.clear();
    static const std::string note =
        "The linear optics model must be given as a file on this platform "
        "(SYSWFE with the source FILE and a WFEFILE% card).";
    lib.messages.msgs.push_back(IfaceMsg{kIfaceMsgError, note});
    return kIfaceFatal;
}

int GETNUMMSGOPT(const OptLib& lib, int& count)
{
    count = msgcount(lib.messages);
    return kIfaceNothing;
}

int GETMSGSIZEOPT(const OptLib& lib, int i, int& length)
{
    // An i outside 1 to the count gives length 0, still with the nothing-to-report status.
    length = msgsize(lib.messages, i);
    return kIfaceNothing;
}

int GETMSGTYPOPT(const OptLib& lib, int i, int& type)
{
    type = msgtype(lib.messages, i);
    return kIfaceNothing;
}

int GETMSGOPT(const OptLib& lib, int i, std::span<char> buf, int length, int /*one*/)
{
    msgtext(lib.messages, i, buf, length);
    return kIfaceNothing;
}

}  // namespace marvex
