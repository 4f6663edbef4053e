// The updater's pure parts: version order, manifests, dates, endpoints, base64, minisign
// (against files made with the minisign tool), installer kinds, names and arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "services/updater/base64.h"
#include "services/updater/download.h"
#include "services/updater/endpoint.h"
#include "services/updater/http_status.h"
#include "services/updater/installer.h"
#include "services/updater/manifest.h"
#include "services/updater/minisign.h"
#include "services/updater/release_date.h"
#include "services/updater/version.h"

namespace velmora::services::updater {
namespace {

using nlohmann::json;

// Reads a fixture byte for byte. Binary mode matters because the signatures cover exact bytes, and
// a translated line ending would break them. A missing file is recorded as a failure under its
// name, and the test goes on with an empty string, since an ASSERT can't be used in a function
// that returns a value.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(UPDATER_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard padded base64, used to build inputs for the decoder and the minisign parsers. Traced
// for "hi": the bytes 0x68 0x69 give n = 0x686900, whose upper three groups of six bits are 26, 6
// and 36, so the result is "aGk=".
std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size, not i < size - 2, because the size is unsigned and would wrap round
  // for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // Each char goes through uint8_t first. Where char is signed, a byte such as 0xFF would
    // otherwise widen to 0xFFFFFFFF and overwrite the bits of its neighbours.
    const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                   std::uint8_t(bytes[i + 2]);
    for (int s : {18, 12, 6, 0}) out.push_back(kAlphabet[(n >> s) & 63]);
  }
  // After the loop zero, one or two bytes remain. One byte fills two symbols and takes two '=',
  // two bytes fill three symbols and take one. The unused low bits stay zero, which the strict
  // decoder insists on.
  if (i + 1 == bytes.size()) {
    const auto n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
  }
  return out;
}

// Parses a version the test takes to be valid. If it doesn't parse, the failure is recorded with
// the parser's message and a default Version lets the rest of the table run.
Version version(std::string_view text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error());
  return parsed ? *parsed : Version{};
}

// Each row holds two versions in strictly ascending order. The rows step through the precedence
// rules one at a time: number fields, pre-release identifiers, then build metadata, which can't
// lift a pre-release above its release, as the last row shows.
TEST(UpdaterVersion, OrderTable) {
  struct Case {
    const char* lower;
    const char* higher;
  } cases[] = {
      {"0.5.3", "0.6.0"},
      {"0.5.3", "0.5.10"},  // numerically, not as text
      {"0.9.9", "1.0.0"},
      {"1.9.0", "1.10.0"},
      {"0.5.3-beta", "0.5.3"},  // a pre-release is below its release
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numeric below alphanumeric
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta", "1.0.0-beta.2"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},  // numeric identifiers as numbers
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-Z", "1.0.0-a"},    // ASCII order
      {"1.0.0", "1.0.0+build"},  // build metadata decides last
      {"1.0.0+1", "1.0.0+2"},
      {"1.0.0+2", "1.0.0+10"},
      {"1.0.0+9", "1.0.0+a"},
      {"1.0.0-rc.1+zzz", "1.0.0"},
  };
  for (const auto& c : cases) {
    // Both directions are compared, so a comparison that answers "less" whichever way round it is
    // asked can't pass.
    EXPECT_TRUE(compare_versions(version(c.lower), version(c.higher)) < 0) << c.lower << " < " << c.higher;
    EXPECT_TRUE(compare_versions(version(c.higher), version(c.lower)) > 0) << c.higher << " > " << c.lower;
  }
  EXPECT_TRUE(compare_versions(version("1.2.3-rc.1+b.7"), version("1.2.3-rc.1+b.7")) == 0);
  // The text comes back as it was given, with the zeros of 007 kept, although build identifiers of
  // digits are compared as numbers (2 is below 10 in the table).
  EXPECT_EQ(version("1.2.3-rc.1+b.007").text(), "1.2.3-rc.1+b.007");
}

// The messages are compared word for word, so rewording one in the parser needs the same change
// here. The last row is 2 to the power 64, one more than a 64-bit unsigned field can hold.
TEST(UpdaterVersion, ParserMessages) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "empty string, expected a semver version"},
      {"1", "unexpected end of input while parsing minor version number"},
      {"1.2", "unexpected end of input while parsing patch version number"},
      {"1.x.3", "unexpected character 'x' while parsing minor version number"},
      {"01.2.3", "invalid leading zero in major version number"},
      {"1.2.3.4", "unexpected character '.' after patch version number"},
      {"1.2.3-", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a..b", "empty identifier segment in pre-release identifier"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier"},
      {"1.2.3-a_b", "unexpected character '_' after pre-release identifier"},
      {"1.2.3+", "empty identifier segment in build metadata"},
      {" 1.2.3", "unexpected character ' ' while parsing major version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_version(c.text);
    // ASSERT rather than EXPECT: the next line reads error(), which only a failed parse has.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
  EXPECT_TRUE(parse_version("1.2.3+007"));  // leading zeros are fine in build metadata
}

// The written form differs from the input in several ways: the hour loses its leading zero (09
// becomes 9), a missing fraction becomes .0, trailing zeros of a fraction go (.250 becomes .25),
// and the offset gains seconds.
TEST(UpdaterReleaseDate, ParsesRfc3339AndWritesDateTimeAndOffset) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"2024-05-01T12:30:00Z", "2024-05-01 12:30:00.0 +00:00:00"},
      {"2024-05-01t09:05:07.250+03:30", "2024-05-01 9:05:07.25 +03:30:00"},
      {"2024-02-29T23:59:59.123456789-08:00", "2024-02-29 23:59:59.123456789 -08:00:00"},
  };
  for (const auto& c : cases) {
    auto date = parse_rfc3339(c.text);
    ASSERT_TRUE(date) << c.text << ": " << date.error();
    EXPECT_EQ(date->text(), c.shown);
  }
  // A lower-case t between date and time is accepted above, a space is not. The upper limit of the
  // day depends on month and year: 29 February passes for 2024 and is refused for 2023 with the
  // range 1..=28.
  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {"2024-5-01T12:30:00Z", "the 'month' component could not be parsed"},
      {"2024-05-01 12:30:00Z", "a character literal was not valid"},
      {"2024-05-01T12:30:00", "a character literal was not valid"},
      {"2024-05-01T12:30:00Zjunk", "unexpected trailing characters; the end of input was expected"},
      {"2024-13-01T12:30:00Z", "month must be in the range 1..=12"},
      {"2023-02-29T12:30:00Z", "day must be in the range 1..=28 given values of other parameters"},
      {"2024-05-01T24:00:00Z", "hour must be in the range 0..=23"},
  };
  for (const auto& b : bad) {
    auto date = parse_rfc3339(b.text);
    ASSERT_FALSE(date) << b.text;
    EXPECT_EQ(date.error(), b.error) << b.text;
  }
}

TEST(UpdaterManifest, StaticAndDynamicForms) {
  // The dynamic form has one url and signature at the top level, so download_for gives them for
  // whatever target it is asked. The doubled v shows that more than one leading v is dropped from
  // the version.
  auto dynamic = read_manifest(json::parse(R"({"version":"vv0.6.0","notes":"n","pub_date":"2024-05-01T12:30:00Z",
      "url":"https://dl.example/v.sh","signature":"c2ln"})"));
  ASSERT_TRUE(dynamic) << dynamic.error();
  EXPECT_EQ(dynamic->version.text(), "0.6.0");
  EXPECT_EQ(dynamic->notes, "n");
  EXPECT_EQ(download_for(*dynamic, "anything")->url, "https://dl.example/v.sh");

  // Here `name` stands in for `version`, and `platforms` wins over the top-level `url`. That url
  // isn't a valid one, so reading it would fail the manifest with "relative URL without a base".
  auto by_name = read_manifest(json::parse(R"({"name":"v1.0.0","platforms":{"linux-x86_64":
      {"url":"https://dl.example/l.sh","signature":"bA=="}},"url":"not consulted"})"));
  ASSERT_TRUE(by_name) << by_name.error();
  EXPECT_EQ(by_name->version.text(), "1.0.0");
  EXPECT_FALSE(by_name->notes);
  EXPECT_EQ(download_for(*by_name, "linux-x86_64")->signature, "bA==");
  EXPECT_EQ(download_for(*by_name, "windows-x86_64").error(),
            "the platform `windows-x86_64` was not found on the response `platforms` object");
}

// Each document has a single defect, so the expected text can come from that defect alone. In the
// last one `version` and `name` both appear: they are two spellings of one field, hence the
// duplicate error.
TEST(UpdaterManifest, ErrorTexts) {
  struct Case {
    const char* document;
    const char* error;
  } cases[] = {
      {R"({"url":"https://a.example/x","signature":"s"})", "missing field `version`"},
      {R"({"version":5,"url":"https://a.example/x","signature":"s"})", "invalid type: integer `5`, expected a string"},
      {R"({"version":"1.0","url":"https://a.example/x","signature":"s"})",
       "unexpected end of input while parsing patch version number"},
      {R"({"version":"1.0.0","signature":"s"})", "the `url` field was not set on the updater response"},
      {R"({"version":"1.0.0","url":"https://a.example/x"})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","pub_date":"yesterday"})",
       "invalid value for `pub_date`: the 'year' component could not be parsed"},
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","notes":[]})",
       "invalid type: sequence, expected a string"},
      {R"({"version":"1.0.0","url":"/relative","signature":"s"})", "relative URL without a base"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"signature":"s"}}})", "missing field `url`"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://a.example/x"}}})",
       "missing field `signature`"},
      {R"({"version":"1.0.0","platforms":[]})", "invalid type: sequence, expected a map"},
      {R"({"version":"1.0.0","name":"1.0.0","url":"https://a.example/x","signature":"s"})",
       "duplicate field `version`"},
  };
  for (const auto& c : cases) {
    auto manifest = read_manifest(json::parse(c.document));
    ASSERT_FALSE(manifest) << c.document;
    EXPECT_EQ(manifest.error(), c.error) << c.document;
  }
}

TEST(UpdaterEndpoint, TemplatesAndTheHttpsRule) {
  // The plus sign of the build metadata is sent as %2B, because a bare + in a query is commonly
  // read as a space.
  EXPECT_EQ(*expand_endpoint("https://u.example/pcapp/{{target}}/{{arch}}/manifest.json?v={{current_version}}",
                             "1.0.0+build.1", "linux", "x86_64"),
            "https://u.example/pcapp/linux/x86_64/manifest.json?v=1.0.0%2Bbuild.1");
  // A placeholder counts in both spellings, with plain braces and with braces already
  // percent-encoded as %7B and %7D, and both may stand in one address.
  EXPECT_EQ(
      *expand_endpoint("https://u.example/%7B%7Btarget%7D%7D/{{target}}-%7B%7Barch%7D%7D", "0.5.3", "linux", "x86_64"),
      "https://u.example/linux/linux-x86_64");
  // Escaping works on UTF-8 bytes, not on characters: é is the two bytes C3 A9 and becomes two
  // escapes. The control byte 01 is escaped as well, while digits, dots and the hyphen stay as
  // they are.
  EXPECT_EQ(percent_encode_version("1.0.0-é\x01"), "1.0.0-%C3%A9%01");
  EXPECT_EQ(expand_endpoint("not a url {{target}}", "0.5.3", "linux", "x86_64").error(), "relative URL without a base");

  // The scheme is matched without regard to case. A single plain endpoint among secure ones is
  // enough to refuse the whole list, loopback addresses included, unless the second argument
  // allows insecure transport.
  EXPECT_TRUE(check_endpoints({"https://u.example/m.json", "HTTPS://v.example/"}, false));
  EXPECT_EQ(check_endpoints({"https://u.example/m.json", "http://127.0.0.1/m.json"}, false).error(),
            "The configured updater endpoint must use a secure protocol like `https`.");
  EXPECT_TRUE(check_endpoints({"http://127.0.0.1/m.json"}, true));
}

TEST(UpdaterBase64, DecodesStrictlyWithTheDecodersTexts) {
  EXPECT_EQ(*decode_base64("aGk="), "hi");
  EXPECT_EQ(*decode_base64(""), "");
  // The message gives the offending symbol as its character code and its zero-based offset: '!' is
  // 33 and stands at offset 2.
  EXPECT_EQ(decode_base64("aG!k").error(), "Invalid symbol 33, offset 2.");
  EXPECT_EQ(decode_base64("aGk").error(), "Invalid padding");
  // With one '=' the third symbol carries only four data bits, so its lowest two must be zero. The
  // symbol k has the value 36 (binary 100100) and passes, l has 37 (100101) and is refused, though
  // a lenient decoder would read "hi" from both.
  EXPECT_EQ(decode_base64("aGl=").error(), "Invalid last symbol 108, offset 2.");
  EXPECT_EQ(decode_base64("aGk=a").error(), "Invalid padding");
}

// Loads keys, signatures and the signed installer from files. googletest builds a new object for
// each test, so a test may alter what it gets without affecting another.
class UpdaterMinisign : public ::testing::Test {
 protected:
  // The parse result is dereferenced without a check, so these two helpers are only for files that
  // are known to parse. Inputs meant to fail go to the parsers directly.
  MinisignKey key(const std::string& file) { return *parse_minisign_key(fixture(file)); }
  MinisignSignature signature(const std::string& file) { return *parse_minisign_signature(fixture(file)); }
  std::string installer = fixture("installer.sh");
};

TEST_F(UpdaterMinisign, VerifiesBothAlgorithmsMadeByTheTool) {
  const auto prehashed = signature("installer.sh.minisig");
  const auto legacy = signature("installer.sh.legacy.minisig");
  // The parser sets this flag from the algorithm tag in the signature. It decides whether the
  // signature covers a digest of the installer or the installer's own bytes.
  EXPECT_TRUE(prehashed.prehashed);
  EXPECT_FALSE(legacy.prehashed);
  EXPECT_EQ(legacy.trusted_comment, "test installer, legacy");
  EXPECT_TRUE(verify_minisign(key("key.pub"), prehashed, installer));
  EXPECT_TRUE(verify_minisign(key("key.pub"), legacy, installer));

  // Piece by piece gives the same answer.
  MinisignStream stream(key("key.pub"), prehashed);
  // Seven bytes at a time, so that the pieces don't line up with the hash's block size. The last
  // substr is cut to what is left.
  for (std::size_t at = 0; at < installer.size(); at += 7) stream.update(std::string_view(installer).substr(at, 7));
  EXPECT_TRUE(stream.finish());
  // A legacy signature covers the raw bytes instead of a digest, and the stream doesn't take it:
  // finish() reports the algorithm, here before a single byte was fed. Such signatures go through
  // verify_minisign with the whole installer.
  MinisignStream legacy_stream(key("key.pub"), legacy);
  EXPECT_EQ(legacy_stream.finish().error(), "UnexpectedAlgorithm");
}

TEST_F(UpdaterMinisign, RefusesOtherKeysAlteredBytesAndAlteredComments) {
  // Key ids are compared before the signature itself, so a wrong key is reported as
  // UnexpectedKeyId and not as InvalidSignature. Both directions are tried, with a foreign
  // signature and with a foreign key.
  EXPECT_EQ(verify_minisign(key("key.pub"), signature("installer.sh.other-key.minisig"), installer).error(),
            "UnexpectedKeyId");
  EXPECT_EQ(verify_minisign(key("other-key.pub"), signature("installer.sh.minisig"), installer).error(),
            "UnexpectedKeyId");
  for (const char* file : {"installer.sh.minisig", "installer.sh.legacy.minisig"}) {
    std::string altered = installer;
    // One flipped bit in one byte must be enough to fail, for the prehashed and the legacy
    // algorithm alike.
    altered[20] ^= 0x01;
    EXPECT_EQ(verify_minisign(key("key.pub"), signature(file), altered).error(), "InvalidSignature") << file;
    auto comment_changed = signature(file);
    // The installer and its own signature still match here. The failure comes from the second,
    // global signature, which covers the first signature together with the trusted comment.
    comment_changed.trusted_comment += "!";
    EXPECT_EQ(verify_minisign(key("key.pub"), comment_changed, installer).error(), "InvalidSignature") << file;
  }
  // The same key id with another key's bytes.
  auto impostor = key("other-key.pub");
  // With the ids made equal the id check passes, so the signature check alone has to refuse this
  // key.
  impostor.key_id = key("key.pub").key_id;
  EXPECT_EQ(verify_minisign(impostor, signature("installer.sh.minisig"), installer).error(), "InvalidSignature");
}

TEST_F(UpdaterMinisign, EncodingErrors) {
  // The text is scanned up to the bad symbol: '@' has the code 64 and stands at offset 14, just
  // before the padding.
  EXPECT_EQ(decode_minisign_text("bm90IGJhc2U2NA@=").error(), "Invalid symbol 64, offset 14.");
  EXPECT_EQ(*decode_minisign_text(base64(fixture("key.pub"))), fixture("key.pub"));
  // These two bytes are valid base64 input but can't occur in UTF-8. Decoding therefore succeeds
  // and the text check fails, with the original base64 quoted in the message.
  const std::string not_utf8 = base64("\xff\xfe");
  EXPECT_EQ(decode_minisign_text(not_utf8).error(),
            "The signature " + not_utf8 +
                " could not be decoded, please check if it is a valid base64 string. The signature must be the "
                "contents of the `.sig` file generated by the release packaging tool, as a string.");

  const std::string sig = fixture("installer.sh.minisig");
  // The row with "Xx" is built to the right size, 2 bytes of tag, 8 of key id and 64 of signature,
  // and its global signature has 64 bytes too. Only the unknown tag is left to object to, which is
  // why it gives UnsupportedAlgorithm and not InvalidEncoding.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "InvalidEncoding"},
      {sig.substr(0, sig.find("trusted comment")), "InvalidEncoding"},  // two lines only
      {"untrusted comment: x\nRUQ!!!\ntrusted comment: y\nAAAA\n", "InvalidEncoding"},
      {"comment: x\n" + sig.substr(sig.find('\n') + 1), "InvalidEncoding"},
      {"untrusted comment: x\n" + base64(std::string("Xx") + std::string(72, 'a')) + "\ntrusted comment: y\n" +
           base64(std::string(64, 'g')),
       "UnsupportedAlgorithm"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_minisign_signature(c.text).error(), c.error) << c.text;
  // The first text has its comment line but decodes to two bytes, far short of the 42 a key needs
  // (tag 2, id 8, key 32). The second has the 56 symbols of 42 bytes but no comment line above
  // them.
  EXPECT_EQ(parse_minisign_key("untrusted comment: k\nRWQ=").error(), "InvalidEncoding");
  EXPECT_EQ(parse_minisign_key("RWR+d8Rx8LfSQQrLHi51yc+pT3fuQ4U72QG7VANdt6mNnUjAuDhwla3W").error(), "InvalidEncoding");
}

TEST(UpdaterInstaller, KindsByTheirFirstBytes) {
  using namespace std::string_literals;
  // The \x7F and ELF literals are split because a hex escape takes every hex digit after it, and
  // the E would become part of the number. The cut-off signatures next to the full ones pin the
  // shortest length that is recognised.
  struct Case {
    std::string bytes;
    InstallerKind kind;
  } cases[] = {
      {"PK\x03\x04rest"s, InstallerKind::ZipArchive},
      {"PK\x05\x06"s, InstallerKind::ZipArchive},
      {"PK\x07\x08"s, InstallerKind::ZipArchive},
      {"PK00PK\x03\x04"s, InstallerKind::ZipArchive},
      {"PK\x03"s, InstallerKind::Unknown},  // too short
      {"PK\x01\x02"s, InstallerKind::Unknown},
      {"MZ"s, InstallerKind::WindowsExecutable},
      {"M"s, InstallerKind::Unknown},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, InstallerKind::WindowsPackage},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A"s, InstallerKind::Unknown},
      {"\x7F"
       "ELF\x02\x01"s,
       InstallerKind::ElfExecutable},
      {"#!/bin/sh\n"s, InstallerKind::Script},
      {""s, InstallerKind::Unknown},
      {"plain text"s, InstallerKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(installer_kind(c.bytes), c.kind) << c.bytes;
}

TEST(UpdaterInstaller, NamesAndArchiveEntries) {
  EXPECT_EQ(updater_folder_prefix("velmora", "0.6.0"), "velmora-0.6.0-updater-");
  EXPECT_EQ(installer_file_name("velmora", "0.6.0", ".msi"), "velmora-0.6.0-installer.msi");
  // The answer is a.msi although setup.EXE stands earlier in the list, so the first name with an
  // installer's extension in whatever case doesn't simply win.
  EXPECT_EQ(*archive_installer_entry({"readme.txt", "setup.EXE", "a.msi", "b.exe"}), "a.msi");
  // The extension has to be the real end of the name: setup.exe.sig ends in something else, and
  // "exe" has no dot.
  EXPECT_EQ(archive_installer_entry({"readme.txt", "setup.exe.sig", "exe"}).error(),
            "binary for the current target not found in the archive");
}

// The mode only chooses the leading switches: /P /R for passive, /S /R for quiet, none for basic
// UI. After /ARGS come the program's own arguments first and the configured installer arguments
// second.
TEST(UpdaterInstaller, ExecutableInstallerArguments) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(executable_installer_arguments(InstallMode::Passive, {"velm://x"}, {}),
            (Args{"/P", "/R", "/UPDATE", "/ARGS", "velm://x"}));
  EXPECT_EQ(executable_installer_arguments(InstallMode::Quiet, {}, {"/D=1"}),
            (Args{"/S", "/R", "/UPDATE", "/ARGS", "/D=1"}));
  EXPECT_EQ(executable_installer_arguments(InstallMode::BasicUi, {"a", "b"}, {"x"}),
            (Args{"/UPDATE", "/ARGS", "a", "b", "x"}));
  EXPECT_EQ(install_mode_named("passive"), InstallMode::Passive);
  EXPECT_EQ(install_mode_named("basicUi"), InstallMode::BasicUi);
  // Mode names are matched exactly, case included.
  EXPECT_FALSE(install_mode_named("Passive"));
}

// The escaped text later sits inside a quoted property value, where a quote is written twice. So
// an enclosing quote becomes two characters and a quote of the argument itself four: say "hi" ends
// in six, four for its last quote and two for the enclosing one. Only a leading hyphen makes the
// part before the first = stay outside the quotes, which is why x=y z is quoted whole.
TEST(UpdaterInstaller, PackageArgumentsAndTheirEscaping) {
  struct Case {
    const char* argument;
    const char* escaped;
  } cases[] = {
      {"", R"("""")"},
      {"plain", "plain"},
      {"-x=y", "-x=y"},
      {"two words", R"(""two words"")"},
      {"-x=y z", R"(-x=""y z"")"},
      {"-x=a=b c", R"(-x=""a=b c"")"},
      {"say \"hi\"", R"(""say """"hi"""""")"},
      {"-k=\"v\"", R"(-k=""""""v"""""")"},
      {"x=y z", R"(""x=y z"")"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_package_argument(c.argument), c.escaped) << c.argument;

  // The last element shows the escaping in place: the outer quotes enclose the property value, the
  // doubled ones keep "a b" together as one argument, and c needs none. Configured arguments such
  // as X=1 come before the two launch properties.
  EXPECT_EQ(package_installer_arguments("C:\\T\\v.msi", InstallMode::Passive, {"a b", "c"}, {"X=1"}),
            (std::vector<std::string>{"/i", "\"C:\\T\\v.msi\"", "/passive", "/promptrestart", "X=1",
                                      "AUTOLAUNCHAPP=True", R"(LAUNCHAPPARGS="""a b"" c")"}));
  // Index 2 is the user-interface switch, since /i and the quoted package path come first.
  EXPECT_EQ(package_installer_arguments("p", InstallMode::BasicUi, {}, {})[2], "/qb+");
  EXPECT_EQ(package_installer_arguments("p", InstallMode::Quiet, {}, {})[2], "/quiet");
  // With no arguments the property is still passed, with an empty quoted value.
  EXPECT_EQ(package_installer_arguments("p", InstallMode::Quiet, {}, {}).back(), "LAUNCHAPPARGS=\"\"");
  // Given the Windows folder, the runner is named by its full path. Without it only the bare file
  // name is left, for the system to look up.
  EXPECT_EQ(package_runner(std::string("C:\\Windows")), "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(package_runner(std::nullopt), "msiexec.exe");
}

TEST(UpdaterDownloadParts, ContentLengthStatusTextsAndMessages) {
  EXPECT_EQ(content_length("1234"), 1234u);
  // A leading plus is accepted, a minus or a space is not. The last entry of the bad list consists
  // of digits only but is too large for 64 bits, so it counts as no length instead of wrapping
  // round.
  EXPECT_EQ(content_length("+7"), 7u);
  for (const char* bad : {"", "+", "-1", "12a", " 5", "99999999999999999999999"}) {
    EXPECT_FALSE(content_length(std::string(bad))) << bad;
  }
  EXPECT_FALSE(content_length(std::nullopt));
  EXPECT_EQ(download_status_failure(404), "`Download request failed with status: 404 Not Found`");
  EXPECT_EQ(download_status_failure(503), "`Download request failed with status: 503 Service Unavailable`");
  EXPECT_EQ(download_status_failure(599), "`Download request failed with status: 599 <unknown status code>`");
  // An unknown length is sent as an explicit null, so the contentLength key is there in both
  // cases.
  EXPECT_EQ(started_message(std::nullopt), json::parse(R"({"event":"Started","data":{"contentLength":null}})"));
  EXPECT_EQ(progress_message(9), json::parse(R"({"event":"Progress","data":{"chunkLength":9}})"));
  EXPECT_EQ(finished_message(), json::parse(R"({"event":"Finished"})"));
}

}  // namespace
}  // namespace velmora::services::updater
