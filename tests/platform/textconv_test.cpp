// Text conversions between blank-padded engine texts and NUL-terminated library texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "platform/textconv.hpp"

namespace marvex {
namespace {

struct FtocCase {
    const char* src;
    std::size_t srclen, dstlen;
    std::string expect;  // the destination element after the call ('#' marks untouched)
};

TEST(Ftocstr, CopiesUpToLastNonBlankAndTerminates)
{
    const FtocCase cases[] = {
        {"model.bdf", 12, 13, std::string("model.bdf\0###", 13)},
        {"", 8, 9, std::string("\0########", 9)},                  // all blank: empty string
        {"  a b", 8, 9, std::string("  a b\0###", 9)},             // leading and inner blanks stay
        {"ABCDEFGH", 8, 9, std::string("ABCDEFGH\0", 9)},          // 64 -> 65 always fits
    };
    for (const FtocCase& c : cases) {
        std::string src = padto(c.src, c.srclen);
        std::string dst(c.dstlen, '#');
        EXPECT_EQ(ftocstr(src, c.srclen, dst, c.dstlen, 1), 0u) << c.src;
        EXPECT_EQ(dst, c.expect) << c.src;
    }
}

TEST(Ftocstr, ConvertsSeveralElements)
{
    std::string src = padto("A", 4) + padto("BC D", 4) + padto("", 4);
    std::string dst(15, '#');
    EXPECT_EQ(ftocstr(src, 4, dst, 5, 3), 0u);
    EXPECT_EQ(dst, std::string("A\0###BC D\0\0####", 15));
}

TEST(Ftocstr, InPlaceKeepsTheRestOfTheField)
{
    std::string name = padto("run.inp", 12);
    ASSERT_TRUE(ftocstr(name));
    EXPECT_EQ(name, std::string("run.inp\0    ", 12));
    ctofstr(name);
    EXPECT_EQ(name, padto("run.inp", 12));
}

TEST(Ftocstr, RefusesATextThatFillsItsField)
{
    std::string name = padto("12345678", 8);
    EXPECT_FALSE(ftocstr(name));
    EXPECT_EQ(name, "12345678");

    std::string src = padto("ok", 4) + "full";
    std::string dst(8, '#');
    EXPECT_EQ(ftocstr(src, 4, dst, 4, 2), 2u);  // the second text has no room for its NUL
    EXPECT_EQ(dst, std::string("ok\0#####", 8));
}

TEST(Ftocstr, NeverWritesPastTheDestination)
{
    std::string src = padto("a", 4) + padto("b", 4);
    std::string dst(7, '#');  // room for one element of 5 only
    EXPECT_EQ(ftocstr(src, 4, dst, 5, 2), 2u);
    EXPECT_EQ(dst, std::string("a\0#####", 7));
}

TEST(Ctofstr, RestoresOnlyTheLastNul)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {std::string("ab\0  ", 5), "ab   "},
        {std::string("a\0b\0 ", 5), std::string("a\0b  ", 5)},  // two NULs: the last one only
        {"abcde", "abcde"},                                      // no NUL: unchanged
        {std::string("\0\0\0\0\0", 5), std::string("\0\0\0\0 ", 5)},
    };
    for (Case& c : cases) {
        ctofstr(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(Ctofstr, WorksElementByElement)
{
    std::string texts("a\0b\0c\0", 6);
    ctofstr(texts, 2, 3);
    EXPECT_EQ(texts, "a b c ");
}

TEST(Appendtrim, AppendsAfterTheLastNonBlank)
{
    struct Case {
        const char* dest;
        const char* src;
        const char* expect;
    } cases[] = {
        {"", "A  ", "A"},
        {"A", "/", "A/"},
        {"A/", " B  ", "A/ B"},     // leading blanks of the source stay
        {"A", "    ", "A"},         // an all-blank source appends nothing
        {"x y", "z", "x yz"},       // inner blanks of the destination stay
    };
    for (const Case& c : cases) {
        std::string dest = padto(c.dest, 20);
        EXPECT_TRUE(appendtrim(dest, c.src));
        EXPECT_EQ(dest, padto(c.expect, 20)) << c.dest << " + " << c.src;
    }
}

TEST(Appendtrim, RefusesWhatDoesNotFit)
{
    std::string dest = padto("ABCDEF", 8);
    EXPECT_FALSE(appendtrim(dest, "GHI"));
    EXPECT_EQ(dest, padto("ABCDEF", 8));
    EXPECT_TRUE(appendtrim(dest, "GH  "));
    EXPECT_EQ(dest, "ABCDEFGH");
}

TEST(Newsuffix, ReplacesTheExtension)
{
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"model.inp", "model.amvx"},
        {"run.b.fil", "run.b.amvx"},          // only the part after the last "."
        {"model", "model.amvx"},              // no extension: one is added
        {"model.", "model.amvx"},
        {"job.d/model.odb", "job.d/model.amvx"},
        {"job.d/model", "job.d/model.amvx"},  // a "." in a folder name is not an extension
        {"a.b/c.d/e.f", "a.b/c.d/e.amvx"},
        {"", ""},                             // no name stays no name
    };
    for (const Case& c : cases) {
        std::string name = padto(c.name, 30);
        EXPECT_TRUE(newsuffix(name, "amvx")) << c.name;
        EXPECT_EQ(name, padto(c.expect, 30)) << c.name;
    }
}

TEST(Newsuffix, RefusesANameWithoutRoomForTheSuffix)
{
    std::string name = padto("abcdef.x", 10);
    EXPECT_FALSE(newsuffix(name, "amvx"));
    EXPECT_EQ(name, padto("abcdef.x", 10));
    std::string bare = padto("abcdef", 10);
    EXPECT_FALSE(newsuffix(bare, "amvx"));  // "." and four letters need 11 characters
    std::string fits = padto("abcde", 10);
    EXPECT_TRUE(newsuffix(fits, "amvx"));
    EXPECT_EQ(fits, "abcde.amvx");
}

}  // namespace
}  // namespace marvex
