// What the Flash page is served: movies marked to play once (or left alone when they cannot
// be), and the private scheme's refusal of everything but the player's files and the movie.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "FlashAssets.h"
#include "MovieMaker.h"
#include "SwfHeader.h"
#include "SwfPatch.h"
#include "TestSupport.h"

using namespace moviemaker;

namespace {

// Builds the DoAction tag the patch must add: action 0x83 with the target text, then the stop
// action, then a 0x00 that ends the action list. The length prefix counts both trailing NULs of
// the target.
QByteArray ExpectedEndAction() {
    const QByteArray target = QByteArray("FSCommand:host_movie_end") + '\0' + '\0';
    QByteArray actions;
    actions += char(0x83);
    actions += Le16(quint16(target.size())) + target;
    actions += char(0x07); // stop
    actions += char(0x00);
    return Tag(DoAction, actions);
}

} // namespace

TEST(SwfPatch, EndActionGoesBeforeTheLastFrame) {
    const MovieSpec spec{.frames = 5, .rate = 12, .width = 320, .height = 240};
    const QByteArray original = Movie(spec);
    const PreparedMovie prepared = PrepareMovieForSinglePlay(original);
    ASSERT_TRUE(prepared.endMarked);
    // The tail must be the action, then the last ShowFrame, then End, so the action sits in the
    // final frame. The count of 1 shows it is not added before every frame.
    const QByteArray tail = ExpectedEndAction() + Tag(ShowFrame, {}) + Tag(End, {});
    EXPECT_TRUE(prepared.bytes.endsWith(tail));
    EXPECT_EQ(prepared.bytes.count("FSCommand:host_movie_end"), 1);
    // Everything before the insertion is the original movie, the length is the new one.
    EXPECT_EQ(prepared.bytes.mid(8, original.size() - 8 - 4),
              original.mid(8, original.size() - 8 - 4));
    // In the comparison above, 8 skips signature, version and length. The 4 bytes dropped from the
    // end are the original ShowFrame and End tags, two bytes each, and the action is inserted in
    // front of them. So the size grows by exactly one action tag, and the header read back must
    // declare that new size while frame count, width and rate stay as specified.
    EXPECT_EQ(prepared.bytes.size(), original.size() + ExpectedEndAction().size());

    SwfHeader header;
    ASSERT_EQ(ReadSwfHeader(prepared.bytes, header), SwfError::None);
    EXPECT_EQ(header.declaredLength, quint32(prepared.bytes.size()));
    EXPECT_EQ(header.frameCount, 5);
    EXPECT_DOUBLE_EQ(header.widthPixels, 320);
    EXPECT_DOUBLE_EQ(header.frameRate, 12);

    // A compressed movie is served expanded, marked the same way.
    const PreparedMovie fromCompressed = PrepareMovieForSinglePlay(CompressedMovie(spec));
    // The compressed input is expanded before marking, so the result equals the plain movie's
    // result byte for byte, header included.
    ASSERT_TRUE(fromCompressed.endMarked);
    EXPECT_EQ(fromCompressed.bytes, prepared.bytes);
}

TEST(SwfPatch, MoviesThatCannotCarryTheActionAreServedUnchanged) {
    const QByteArray plain = Movie({.frames = 3});
    QByteArray lzma = plain;
    // 'Z' as the first signature byte marks an LZMA-compressed movie, which must come back as
    // given.
    lzma[0] = 'Z';
    QByteArray lyingTag = plain;
    // The SetBackgroundColor tag's short length made into a long one of 1 GiB.
    const qsizetype background = lyingTag.indexOf(Tag(SetBackgroundColor, QByteArray::fromHex("3366cc")));
    ASSERT_GT(background, 0);
    // Five bytes, the two-byte short header and three colour bytes, become a long header. The low
    // six bits set to 0x3F announce a 32-bit length, here 1 << 30.
    lyingTag.replace(background, 5, Le16(quint16(SetBackgroundColor << 6 | 0x3F)) + Le32(1u << 30));
    QByteArray hugeCompressed = CompressedMovie({.frames = 3});
    // Bytes 4 to 7 hold the declared length, here close to 4 GiB.
    hugeCompressed.replace(4, 4, Le32(0xFFFFFFF0u));
    QByteArray noFrames = QByteArray("FWS") + char(8);
    const QByteArray bareBody = Rect(0, 2000, 0, 2000) + Le16(0x0C00) + Le16(0) + Tag(End, {});
    // The 8 added to the body size covers signature, version and the length field itself. The
    // 16-bit field just before End is a frame count of 0.
    noFrames += Le32(quint32(8 + bareBody.size())) + bareBody;

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"ActionScript 3", Movie({.frames = 3, .actionScript3 = true})},
        {"LZMA", lzma},
        {"cut short", plain.left(plain.size() - 6)},
        {"tag longer than the movie", lyingTag},
        {"compressed length beyond reason", hugeCompressed},
        {"damaged compressed data", CompressedMovie({.frames = 3}).left(20) + QByteArray(40, 'x')},
        {"no frames", noFrames},
        {"not a movie", QByteArray("GIF89a and then some more bytes")},
        {"empty", QByteArray()},
    };
    // Each case, compressed ones included, must come back with its own bytes and unmarked, not as
    // a partly expanded or partly patched copy.
    for (const auto& c : cases) {
        const PreparedMovie prepared = PrepareMovieForSinglePlay(c.bytes);
        EXPECT_FALSE(prepared.endMarked) << c.name;
        EXPECT_EQ(prepared.bytes, c.bytes) << c.name;
    }
}

TEST(SwfPatch, BlankMovieIsAOnePixelOneFrameMovie) {
    SwfHeader header;
    ASSERT_EQ(ReadSwfHeader(BlankMovie(), header), SwfError::None);
    EXPECT_DOUBLE_EQ(header.widthPixels, 1);
    EXPECT_DOUBLE_EQ(header.heightPixels, 1);
    EXPECT_EQ(header.frameCount, 1);
    // The blank movie passes the same marking as any other, so it can stand in wherever a marked
    // movie is served.
    EXPECT_TRUE(PrepareMovieForSinglePlay(BlankMovie()).endMarked);
}

TEST(FlashScheme, OnlyTheHostPageThePlayerFilesAndTheMovieResolve) {
    using Kind = FlashRequest::Kind;
    // The cases set the rules. The scheme must be vflash and the host player, with no port. The
    // path may be host.html, one plain file name under ruffle/, or digits plus .swf under movie/.
    // Dot segments, percent-encoded dots or slashes, names starting with a dot, deeper paths, an
    // empty name and a query string are refused.
    const struct {
        const char* url;
        Kind kind;
        const char* name;
        quint64 token;
    } cases[] = {
        {"vflash://player/host.html", Kind::HostPage, "", 0},
        {"vflash://player/ruffle/ruffle.js", Kind::PlayerFile, "ruffle.js", 0},
        {"vflash://player/ruffle/826bb0938097485a2c9d.wasm", Kind::PlayerFile,
         "826bb0938097485a2c9d.wasm", 0},
        {"vflash://player/movie/42.swf", Kind::Movie, "", 42},
        {"vflash://player/ruffle/../../etc/passwd", Kind::Refused, "", 0},
        {"vflash://player/ruffle/%2e%2e/%2e%2e/etc/passwd", Kind::Refused, "", 0},
        {"vflash://player/ruffle/..%2f..%2fetc%2fpasswd", Kind::Refused, "", 0},
        {"vflash://player/ruffle/.hidden", Kind::Refused, "", 0},
        {"vflash://player/ruffle/sub/ruffle.js", Kind::Refused, "", 0},
        {"vflash://player/ruffle/", Kind::Refused, "", 0},
        {"vflash://player//etc/passwd", Kind::Refused, "", 0},
        {"vflash://player/etc/passwd", Kind::Refused, "", 0},
        {"vflash://player/movie/../../home/user/secret.swf", Kind::Refused, "", 0},
        {"vflash://player/movie/7.swf?path=/etc/passwd", Kind::Refused, "", 0},
        {"vflash://player/movie/abc.swf", Kind::Refused, "", 0},
        {"vflash://player:8080/host.html", Kind::Refused, "", 0},
        {"vflash://other/host.html", Kind::Refused, "", 0},
        {"file:///etc/passwd", Kind::Refused, "", 0},
        {"https://player/ruffle/ruffle.js", Kind::Refused, "", 0},
    };
    for (const auto& c : cases) {
        // A refused request carries an empty name and token 0; only a movie request carries a
        // token.
        const FlashRequest r = ResolveFlashRequest(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(r.kind, c.kind) << c.url;
        EXPECT_EQ(r.name, QString::fromLatin1(c.name)) << c.url;
        EXPECT_EQ(r.token, c.token) << c.url;
    }
}

TEST(FlashScheme, PlayerFilesMustLieInThePlayerFolder) {
    QTemporaryDir dir;
    const QString player = dir.path() + "/ruffle";
    ASSERT_TRUE(testsupport::WriteFile(player + "/ruffle.js", "// player"));
    ASSERT_TRUE(testsupport::WriteFile(player + "/sub/inner.js", "// inner"));
    ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/secret.txt", "secret"));
    // The link sits inside the player folder but points to a file outside it, so checking the name
    // alone would accept it.
    ASSERT_TRUE(QFile::link(dir.path() + "/secret.txt", player + "/escape.js"));

    // The accepted path is built on the folder's canonical form. The names below are refused: a
    // link leading out, a folder, a nested name, a parent step, a missing file, ".", ".." and the
    // empty name.
    EXPECT_EQ(PlayerFilePath(player, "ruffle.js"), QDir(player).canonicalPath() + "/ruffle.js");
    for (const char* name : {"escape.js", "sub", "sub/inner.js", "../secret.txt", "missing.js",
                             ".", "..", ""})
        EXPECT_TRUE(PlayerFilePath(player, QString::fromLatin1(name)).isEmpty()) << name;

    // The first candidate that qualifies is returned in absolute, not canonical, form. The
    // temporary root exists yet is refused, so being a folder is not enough.
    EXPECT_EQ(FindPlayerFolder({dir.path() + "/nowhere", player}), QDir(player).absolutePath());
    EXPECT_TRUE(FindPlayerFolder({dir.path(), QString()}).isEmpty());
    // The type follows the last suffix, so "core.ruffle.js" is still JavaScript.
    EXPECT_EQ(FlashMimeType("core.ruffle.js"), "text/javascript");
    EXPECT_EQ(FlashMimeType("826bb0938097485a2c9d.wasm"), "application/wasm");
}
