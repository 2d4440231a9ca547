// The FE-interface layer: exchange files must be supplied, post-processor results are not
// written. See feainterface.hpp.
#include "platform/feainterface.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/textconv.hpp"

namespace marvex {

namespace {

// The exchange file that the library leaves behind for one of the deck's file names: the
// name with the extension "amvx", as the driver names it afterwards.
std::string exchangename(std::string_view name)
{
    std::string padded(name);
    padded.append(6, ' ');  // room for ".amvx" after a name without an extension
    newsuffix(padded, "amvx");
    return std::string(padded.substr(0, padded.find_last_not_of(' ') + 1));
}

// Checks that the exchange file of every given name exists; otherwise leaves one error
// message naming the missing files and returns the fatal status.
int needexchange(FeaLib& lib, std::initializer_list<std::pair<const char*, int>> files)
{
    lib.messages.msgs.clear();
    std::vector<std::string> missing;
    for (auto [p, len] : files) {
        std::string_view name = ctext(p, len);
        if (name.find_first_not_of(' ') == std::string_view::npos) continue;
        std::string xname = exchangename(name);
        // One that is there but cannot be read (a folder, no permission) is named with the
        // system's reason when the driver opens it as an input.
        std::error_code ec;
        if (std::filesystem::exists(xname, ec)) continue;
        bool seen = false;
        for (const auto& m : missing) seen = seen || m == xname;
        if (!seen) missing.push_back(xname);
    }
    if (missing.empty()) return kIfaceNothing;
    std::string text = missing.size() == 1 ? "Exchange file not found: " : "Exchange files not found: ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) text += ", ";
        text += missing[i];
    }
    text += ". ABAQUS and SolidWorks Simulation files must be supplied as exchange files (.amvx) on this platform.";
    lib.messages.msgs.push_back({kIfaceMsgError, std::move(text)});
    return kIfaceFatal;
}

// The WRITE calls: nothing is written; the first call of the run says so.
int notwritten(FeaLib& lib)
{
    lib.messages.msgs.clear();
    if (lib.writesnoted) return kIfaceNothing;
    lib.writesnoted = true;
    lib.messages.msgs.push_back(
        {kIfaceMsgWarning, "ABAQUS post-processor results are not written on this platform."});
    return kIfaceWarnings;
}

}  // namespace

int SETUPWRITE(FeaLib& lib, const char* modfile, const char* /*jobname*/, int /*soltype*/, const char* /*version*/,
               int /*one*/, int modlen, int /*joblen*/, int /*verlen*/)
{
    return needexchange(lib, {{modfile, modlen}});
}

int SETUPREAD(FeaLib& lib, const SetupReadArgs& a)
{
    return needexchange(lib, {{a.modfile, a.lengths[0]}, {a.dffile, a.lengths[1]}, {a.affile, a.lengths[2]}});
}

int WRITEARRVIZMESH(FeaLib& lib, int, int, const std::array<std::array<double, 3>, 5>&, int, std::span<const int>,
                    std::span<const double>, std::span<const double>, std::span<const double>, int,
                    std::span<const int>, std::span<const int>, std::span<const int>, std::span<const int>,
                    std::span<const int>)
{
    return notwritten(lib);
}

int WRITEARRRESULTS(FeaLib& lib, int, int, int, int, std::span<const int>, std::span<const double>)
{
    return notwritten(lib);
}

int WRITENODRESULTS(FeaLib& lib, int, int, int, int, std::span<const double>, std::span<const int>,
                    std::span<const int>, int, std::span<const int>, int, std::span<const char>,
                    std::span<const int>, int, std::span<const char>, int, std::span<const char>, int, int, int, int)
{
    return notwritten(lib);
}

int WRITECORDSYS(FeaLib& lib, int, int, std::span<const double>, std::span<const double>, std::span<const double>,
                 std::span<const double>, std::span<const double>)
{
    return notwritten(lib);
}

int GETNUMMSG(const FeaLib& lib, int& count)
{
    count = msgcount(lib.messages);
    return kIfaceNothing;
}

int GETMSGSIZE(const FeaLib& lib, int i, int& length)
{
    length = msgsize(lib.messages, i);
    return kIfaceNothing;
}

int GETMSGTYP(const FeaLib& lib, int i, int& type)
{
    type = msgtype(lib.messages, i);
    return kIfaceNothing;
}

int GETMSG(const FeaLib& lib, int i, std::span<char> buf, int length, int /*one*/)
{
    msgtext(lib.messages, i, buf, length);
    return kIfaceNothing;
}

}  // namespace marvex
