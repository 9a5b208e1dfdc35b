/*
 * Checks the rules that the update relies on, without any network: which version texts are read
 * and how they compare, which addresses and links are accepted, how progress is worded, and what a
 * signature covers. Most tests walk a table of inputs that pairs accepted forms with close
 * variants that must be refused. A refusal shows as an empty optional, an empty URL or false. The
 * signature tests sign with keys of their own.
 */
#include "fakes/TestGlobals.h"
#include "fakes/TestSigningKey.h"
#include "shell/USignature.h"
#include "shell/UUpdate.h"
#include "shell/UUpdateAnchor.h"
#include "shell/UUpdateCheck.h"
#include "shell/UVersion.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Version, ReadsTwoToFourNumbersAndNothingElse)
{
    // An empty expected text means refused. Leading zeros are dropped, so "02.10" reads as "2.10".
    // Blanks are not trimmed here, a number of seven digits is refused, and so are digits of other
    // scripts.
    const std::pair<QString, QString> cases[] = {
        {u"2.1"_s, u"2.1"_s},     {u"0.1.0"_s, u"0.1.0"_s}, {u"1.2.3.4"_s, u"1.2.3.4"_s},
        {u"02.10"_s, u"2.10"_s},  {u"2"_s, QString()},      {u"1.2.3.4.5"_s, QString()},
        {u"2.1 "_s, QString()},   {u" 2.1"_s, QString()},   {u"2..1"_s, QString()},
        {u"2.1."_s, QString()},   {u"-2.1"_s, QString()},   {u"2.1b"_s, QString()},
        {u"v2.1"_s, QString()},   {u""_s, QString()},       {u"1234567.0"_s, QString()},
        {u"<html>"_s, QString()}, {u"٢.١"_s, QString()},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<TVersion> version = TVersion::Parse(text);
        EXPECT_EQ(version ? version->Text() : QString(), expected) << text.toStdString();
    }
}

TEST(Version, ComparesNumberByNumberWithMissingNumbersAsZero)
{
    // Uses the result unchecked, so it may be given valid versions only.
    const auto v = [](const QString& text) { return *TVersion::Parse(text); };
    EXPECT_TRUE(v(u"2.1"_s) == v(u"2.1.0"_s));
    EXPECT_TRUE(v(u"2.1"_s) == v(u"02.01"_s));
    // Numbers are compared, not text: 10 is above 9, although "2.10" sorts before "2.9" as a
    // string.
    EXPECT_TRUE(v(u"2.10"_s) > v(u"2.9"_s));
    EXPECT_TRUE(v(u"2.1.1"_s) > v(u"2.1"_s));
    EXPECT_TRUE(v(u"1.99.99"_s) < v(u"2.0"_s));
    EXPECT_TRUE(v(u"0.1.0"_s) < v(u"0.1.0.1"_s));
}

TEST(Version, VersionFileGivesItsFirstLineTrimmedOrNothing)
{
    // Blanks around the first line are trimmed, but nothing else may stand on it. An empty first
    // line gives nothing, even with a version on the second. The last body is four bytes over the
    // limit and is refused despite its valid first line.
    const std::pair<QByteArray, QString> cases[] = {
        {"2.1", u"2.1"_s},         {"2.2\n", u"2.2"_s},
        {"2.2 \n", u"2.2"_s},      {"2.2\r\nnotes of the release\r\n", u"2.2"_s},
        {"\t2.3\t", u"2.3"_s},     {"", QString()},
        {"\n2.2\n", QString()},    {"<html><body>Not Found</body></html>", QString()},
        {"2.2 beta\n", QString()}, {"2.2\n" + QByteArray(VersionFileMaxBytes, 'x'), QString()},
    };
    for (const auto& [body, expected] : cases) {
        const std::optional<TVersion> version = VersionFromFile(body);
        EXPECT_EQ(version ? version->Text() : QString(), expected) << body.left(40).toStdString();
    }
}

TEST(UpdateLinks, FilesLiveUnderTheServerAddressOnly)
{
    EXPECT_EQ(UpdateFileUrl(u"https://example.net"_s, VersionFilePath()),
              QUrl(u"https://example.net/korv/version.txt"_s));
    // Blanks around the address and its final slash are dropped, so the path is joined with a
    // single slash.
    EXPECT_EQ(UpdateFileUrl(u" http://127.0.0.1:8080/ "_s, InstallerPath(TInstallerKind::Program)),
              QUrl(u"http://127.0.0.1:8080/korv/data/vuradivo.exe"_s));
    EXPECT_EQ(UpdateFileUrl(u"https://example.net"_s, SignaturePath(TInstallerKind::DebianPackage)),
              QUrl(u"https://example.net/korv/data/korv_amd64.deb.sig"_s));
    // The address may hold a scheme, a host and a port; without a host, or with a path, a user or
    // a query, no URL is built.
    for (const QString& bad : {u"example.net"_s, u"https://"_s, u"https://a.net/other"_s,
                               u"https://user@a.net"_s, u"https://a.net/?x=1"_s, u""_s})
        EXPECT_TRUE(UpdateFileUrl(bad, VersionFilePath()).isEmpty()) << bad.toStdString();
}

TEST(UpdateLinks, OnlyHttpsOrLoopbackHttpIsFetched)
{
    const std::pair<QString, bool> cases[] = {
        {u"https://example.net/korv/version.txt"_s, true},
        {u"http://127.0.0.1:9000/korv/version.txt"_s, true},
        {u"http://127.8.0.1/x"_s, true},
        {u"http://[::1]:9000/x"_s, true},
        {u"http://localhost/x"_s, true},
        {u"http://example.net/korv/version.txt"_s, false},
        {u"http://192.168.1.10/x"_s, false},
        {u"ftp://example.net/x"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u""_s, false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(TransportAllowed(QUrl(url)), allowed) << url.toStdString();
}

TEST(UpdateLinks, WebAndMailLinksAreEncodedAndOnlyHttpIsOpened)
{
    EXPECT_EQ(WebLink(u"https://korv.example.net/a b"_s).toEncoded(),
              "https://korv.example.net/a%20b");
    EXPECT_EQ(WebLink(u"http://example.net"_s), QUrl(u"http://example.net"_s));
    for (const QString& bad : {u"javascript:alert(1)"_s, u"file:///etc/passwd"_s, u"mailto:a@b.c"_s,
                               u"example.net"_s, u""_s})
        EXPECT_TRUE(WebLink(bad).isEmpty()) << bad.toStdString();

    EXPECT_EQ(MailLink(u"contact@korv.example.net"_s).toEncoded(),
              "mailto:contact@korv.example.net");
    // The accented letter becomes its two UTF-8 bytes, and the percent sign becomes %25, so that
    // the "%x" typed in the address is not read as an escape.
    EXPECT_EQ(MailLink(u"élodie%x@exemple.fr"_s).toEncoded(), "mailto:%C3%A9lodie%25x@exemple.fr");
    // A question mark or a line break could add a body or further recipients to the mail, so such
    // addresses give no link at all.
    for (const QString& bad : {u"a@b@c"_s, u"@b.c"_s, u"a@"_s, u"a b@c.d"_s, u"a@b.c?body=x"_s,
                               u"a@b.c\nBcc: x@y.z"_s, u"no-at-sign"_s})
        EXPECT_TRUE(MailLink(bad).isEmpty()) << bad.toStdString();
}

TEST(UpdateLinks, ProgressInKilobytesOnlyWithAnAnnouncedSize)
{
    ResetGlobals();
    EXPECT_EQ(ProgressText(0, 0), QString());
    EXPECT_EQ(ProgressText(5000, -1), QString());
    // Kilobytes are rounded down: 1023 bytes are 0 Ko, and 4096 are 4. An announced size of 0 or
    // -1 gives no text.
    EXPECT_EQ(ProgressText(1023, 4096), u"0 Ko/4 Ko"_s);
    EXPECT_EQ(ProgressText(3 * 1024 * 1024, 10 * 1024 * 1024), u"3072 Ko/10240 Ko"_s);
}

TEST(Signature, OnlyTheSignerOfTheseExactBytesPasses)
{
    const TTestSigningKey publisher;
    const TTestSigningKey other;
    const QByteArray data = "installer bytes\x01\x02";
    const QByteArray signature = publisher.Sign(data);
    QByteArray flipped = data;
    // One flipped bit, in the data here and in the signature below, is enough to make the check
    // fail.
    flipped[3] = char(flipped[3] ^ 0x01);
    QByteArray badSignature = signature;
    badSignature[10] = char(badSignature[10] ^ 0x80);

    EXPECT_TRUE(SignatureValid(data, signature, publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(flipped, signature, publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(data, badSignature, publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(data, other.Sign(data), publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(data, QByteArray(), publisher.PublicKey()));
    // The length must be exact: a valid signature followed by one more byte is refused.
    EXPECT_FALSE(SignatureValid(data, signature + "x", publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(data, signature, u"not base64 !"_s));
    EXPECT_FALSE(SignatureValid(data, signature, QString()));
    // The program's own key must not accept what the test key signed.
    EXPECT_FALSE(SignatureValid(data, signature, BuiltInUpdateAnchor().SigningKey));
}

TEST(Signature, TheSignedMessageCarriesTheVersion)
{
    const TTestSigningKey publisher;
    const QByteArray installer = "installer";
    const QByteArray signature =
        publisher.Sign(SignedMessage(*TVersion::Parse(u"2.0"_s), installer));
    // Versions are signed in their normal form: "02.0" reads as 2.0 and gives the same message, so
    // the signature holds. With 2.2 the message differs, although the installer is the same.
    EXPECT_TRUE(SignatureValid(SignedMessage(*TVersion::Parse(u"02.0"_s), installer), signature,
                               publisher.PublicKey()));
    EXPECT_FALSE(SignatureValid(SignedMessage(*TVersion::Parse(u"2.2"_s), installer), signature,
                                publisher.PublicKey()));
}

} // namespace
