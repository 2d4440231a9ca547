// The interface libraries' messages as report lines.
#include "run/ifacemsgs.hpp"

#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "platform/feainterface.hpp"
#include "platform/ifacelibs.hpp"
#include "platform/opticalinterface.hpp"

namespace marvex {

namespace {

// The four message calls of the library that libchan selects.
struct MsgSource {
    const RunContext& ctx;
    bool fea;

    int count() const
    {
        int n = 0;
        if (fea) GETNUMMSG(ctx.iface.fea, n);
        else GETNUMMSGOPT(ctx.iface.opt, n);
        return n;
    }
    int size(int i) const
    {
        int len = 0;
        if (fea) GETMSGSIZE(ctx.iface.fea, i, len);
        else GETMSGSIZEOPT(ctx.iface.opt, i, len);
        return len < 0 ? 0 : len;
    }
    int type(int i) const
    {
        int t = -1;
        if (fea) GETMSGTYP(ctx.iface.fea, i, t);
        else GETMSGTYPOPT(ctx.iface.opt, i, t);
        return t;
    }
    std::string text(int i, int len) const
    {
        std::vector<char> buf(static_cast<std::size_t>(len) + 1, '\0');
        if (fea) GETMSG(ctx.iface.fea, i, buf, len, 1);
        else GETMSGOPT(ctx.iface.opt, i, buf, len, 1);
        return std::string(buf.data(), static_cast<std::size_t>(len));
    }
};

// A warning goes to the screen and to the warnings file.
void warnline(RunContext& ctx, int warnunit, const std::string& line)
{
    ctx.io.write(ctx.units.screen, line);
    if (warnunit == ctx.units.warn) writewarn(ctx, line);
    else if (ctx.io.isopen(warnunit)) ctx.io.write(warnunit, line);
}

void screenandunit(RunContext& ctx, int unit, std::string_view line)
{
    ctx.io.write(ctx.units.screen, line);
    if (ctx.io.isopen(unit)) ctx.io.write(unit, line);
}

}  // namespace

void ifacemsgs(RunContext& ctx, int status, int warnunit, int repunit, std::string_view libchan)
{
    if (status != kIfaceWarnings && status != kIfaceFatal) return;
    MsgSource src{ctx, libchan == "FEA"};
    int n = src.count();
    if (status == kIfaceWarnings) {
        // Every message is reported as a warning; the type is not asked.
        for (int i = 1; i <= n; ++i) warnline(ctx, warnunit, " **Warning: " + src.text(i, src.size(i)));
        return;
    }
    // The library's cancel ends the run: the warnings gathered so far go first, and its
    // own warnings after them go to the report where they arise.
    warnbeforestop(ctx);
    screenandunit(ctx, repunit, "*** EXECUTION CANCELLED ***");
    for (int i = 1; i <= n; ++i) {
        int len = src.size(i);
        int type = src.type(i);
        std::string text = src.text(i, len);
        screenandunit(ctx, repunit, "");
        if (type == kIfaceMsgWarning) warnline(ctx, warnunit, " **Warning: " + text);
        else if (type == kIfaceMsgError) screenandunit(ctx, repunit, " **Error: " + text);
    }
    stoprun(ctx, std::span<const std::string>{});
}

}  // namespace marvex
