// Tests of the configuration reader: precedence, key case, rewriting, quoting and shape errors.
#include "store/config_reader.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "core/testing/temp_dir.hpp"

namespace skelda::store {
namespace {

TEST(ConfigReaderTest, FlagOnCommandLineWinsOverFileWhichWinsOverFlagDefault) {
  struct Case {
    const char* file;
    const char* flag_value;
    bool changed;
    const char* want;
  };
  const Case cases[] = {
      {"", "", false, ""},                             // nothing anywhere: the default
      {"", "json", true, "json"},                      // flag only
      {"output-format: yaml\n", "", false, "yaml"},    // file beats the default
      {"output-format: yaml\n", "json", true, "json"}, // command line beats the file
      {"Output-Format: yaml\n", "table", false, "yaml"},
      {"output-format: [a]\n", "", false, ""},         // not a scalar: no text
  };
  for (const Case& c : cases) {
    ConfigReader r;
    ASSERT_TRUE(r.ReadFromString(c.file).ok());
    r.BindFlag("output-format", c.flag_value, c.changed);
    EXPECT_EQ(r.GetString("OUTPUT-format"), c.want) << c.file << " / " << c.flag_value;
  }
  ConfigReader r;
  r.BindFlag("config", "x", true);
  r.SetString("config", "set");
  EXPECT_EQ(r.GetString("config"), "set") << "a set value wins over everything";
  EXPECT_FALSE(r.IsSet("other"));
}

TEST(ConfigReaderTest, RewriteLowersKeysSortsThemKeepsUnknownOnesAndLeavesFlagsOut) {
  testing::TempDir dir;
  const std::string path = dir / "config.yaml";
  testing::WriteFile(path,
                     "Zeta:\n  B: 1\n  a: 'x'\ncurrent-credential-name: old\nAlpha: [1, 'true']\n"
                     "tagged: !!str 12\n");
  ConfigReader r;
  r.SetConfigFile(path);
  ASSERT_TRUE(r.ReadInConfig().ok());
  r.BindFlag("output-format", "json", true);
  r.SetString("current-credential-name", "new");
  ASSERT_TRUE(r.WriteConfig().ok());
  EXPECT_EQ(testing::ReadFile(path),
            "alpha:\n  - 1\n  - \"true\"\ncurrent-credential-name: new\ntagged: !!str 12\n"
            "zeta:\n  a: x\n  b: 1\n");
}

TEST(ConfigReaderTest, TextsThatWouldReadAsOtherTypesRoundTripAsTexts) {
  const char* texts[] = {"",    "true", "False", "yes", "off", "~",          "null", "123",  "-1.5e3",
                         "0x1F", ".inf", "1_000", "12:30", "2001-12-14", " lead", "a: b", "#x", "héllo",
                         "abc==", "p@ss:word", "@x", "`x", "%x", "!x", "&x", "*x", "|x", ">x", "'x", "\"x",
                         "[x", "{x", "- x", "? x", ": x", "x #y", "x\ny", "tab\tx", "x:",
                         // control characters and blanks at the ends (found by fuzzing)
                         "admin\r\r", "ya:\r", "a\x0b", "x\x7f", "\ttab", "tab\t", "a\x01\x01"};
  ConfigReader w;
  for (size_t i = 0; i < std::size(texts); ++i) w.SetString("k" + std::to_string(i), texts[i]);
  ConfigReader r;
  ASSERT_TRUE(r.ReadFromString(w.Encode()).ok()) << w.Encode();
  for (size_t i = 0; i < std::size(texts); ++i) {
    YAML::Node n = r.Get("k" + std::to_string(i));
    EXPECT_EQ(KindOf(n), ScalarKind::kText) << "'" << texts[i] << "' in\n" << w.Encode();
    EXPECT_EQ(n.Scalar(), texts[i]);
  }
}

TEST(ConfigReaderTest, PlainScalarsAreClassifiedByTheCoreSchema) {
  ConfigReader r;
  ASSERT_TRUE(r.ReadFromString("a: 12\nb: -3.5\nc: true\nd: null\ne:\nf: hello\ng: '12'\nh: 0x1f\ni: yes\n").ok());
  EXPECT_EQ(KindOf(r.Get("a")), ScalarKind::kNumber);
  EXPECT_EQ(KindOf(r.Get("b")), ScalarKind::kNumber);
  EXPECT_EQ(KindOf(r.Get("c")), ScalarKind::kBool);
  EXPECT_EQ(KindOf(r.Get("d")), ScalarKind::kNull);
  EXPECT_EQ(KindOf(r.Get("e")), ScalarKind::kNull);
  EXPECT_EQ(KindOf(r.Get("f")), ScalarKind::kText);
  EXPECT_EQ(KindOf(r.Get("g")), ScalarKind::kText);
  EXPECT_EQ(KindOf(r.Get("h")), ScalarKind::kNumber);
  EXPECT_EQ(KindOf(r.Get("i")), ScalarKind::kText);
}

TEST(ConfigReaderTest, BadFilesGiveAnErrorAndKeepWhatWasReadBefore) {
  ConfigReader r;
  ASSERT_TRUE(r.ReadFromString("keep: me\n").ok());
  auto st = r.ReadFromString("a: [\n");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Text().starts_with("yaml: line ")) << st.error().Text();
  st = r.ReadFromString("- a\n- b\n");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "yaml: the file holds a list where a mapping of keys belongs");
  EXPECT_EQ(r.GetString("keep"), "me");

  // Aliases that contain themselves, or multiply into billions of nodes.
  std::string bomb = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 8; ++i) {
    std::string prev = "*l" + std::to_string(i - 1);
    bomb += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [" + prev;
    for (int j = 1; j < 10; ++j) bomb += ", " + prev;
    bomb += "]\n";
  }
  const std::string deep = "yaml: the document nests deeper than 1000 levels";
  const std::string many = "yaml: the document holds more than 4000000 values (an alias counts each time it is used)";
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"credentials: &a [*a]\n", deep}, {"? &k [*k]\n: 1\n", deep}, {bomb, many}}) {
    st = r.ReadFromString(text);
    ASSERT_FALSE(st.ok()) << text;
    EXPECT_EQ(st.error().Text(), error);
  }
  EXPECT_EQ(r.GetString("keep"), "me");

  // Bytes that are not UTF-8 would be rewritten as other texts (found by fuzzing).
  for (const std::string& text : {std::string("?\xff\xff\xff: ~\n\xf0\xff\xff: ~\n"), std::string("a: \xc3\n")}) {
    st = r.ReadFromString(text);
    ASSERT_FALSE(st.ok()) << text;
    EXPECT_EQ(st.error().Text(), "yaml: the file is not valid UTF-8");
  }
  EXPECT_EQ(r.GetString("keep"), "me");
  ASSERT_TRUE(r.ReadFromString("name: \"caf\xc3\xa9\"\n").ok());
  EXPECT_EQ(r.GetString("name"), "caf\xc3\xa9");

  // Control characters written raw are refused with their place: yaml-cpp reads a NUL
  // together with the bytes after it as another character (found by fuzzing).
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {std::string("a: x\nb: 0_\0_Ty\n", 16), "yaml: line 2, column 6: the control character U+0000 is not allowed in the file"},
           {"a: \"x\x0by\"\n", "yaml: line 1, column 6: the control character U+000B is not allowed in the file"},
           {"a: x\x1b[2J\n", "yaml: line 1, column 5: the control character U+001B is not allowed in the file"}}) {
    st = r.ReadFromString(text);
    ASSERT_FALSE(st.ok()) << text;
    EXPECT_EQ(st.error().Text(), error);
  }
  EXPECT_EQ(r.GetString("name"), "caf\xc3\xa9");
  {
    // The escapes of NEL and NBSP read as those characters, in UTF-8 (found by fuzzing).
    ConfigReader esc;
    ASSERT_TRUE(esc.ReadFromString("a: \"x\\Ny\\_z\"\n\"k\\N\": 1\n").ok());
    EXPECT_EQ(esc.GetString("a"), "x\xc2\x85y\xc2\xa0z");
    ConfigReader again;
    ASSERT_TRUE(again.ReadFromString(esc.Encode()).ok()) << esc.Encode();
    EXPECT_EQ(again.GetString("a"), "x\xc2\x85y\xc2\xa0z");
    EXPECT_EQ(again.GetString("k\xc2\x85"), "1");
  }
  {
    ConfigReader crlf;
    ASSERT_TRUE(crlf.ReadFromString("a: \"tab\there\"\r\nb: c\x7f\r\n").ok()) << "tabs, DEL and CRLF line ends are fine";
    EXPECT_EQ(crlf.GetString("a"), "tab\there");
    EXPECT_EQ(crlf.GetString("b"), "c\x7f");
  }

  // A tag without a name is written so that it reads again (found by fuzzing).
  ASSERT_TRUE(r.ReadFromString("a: [1]\nc: !").ok());
  ConfigReader again;
  ASSERT_TRUE(again.ReadFromString(r.Encode()).ok()) << r.Encode();
  EXPECT_EQ(again.Encode(), r.Encode());

  r.SetConfigFile("/nonexistent/skelda/config.yaml");
  st = r.ReadInConfig();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "open /nonexistent/skelda/config.yaml: no such file or directory");

  ASSERT_TRUE(r.ReadFromString("").ok()) << "an empty file is an empty mapping";
  EXPECT_EQ(r.Encode(), "{}\n");
}

// The file must be a regular file within the size limit: a FIFO or a device is refused at once.
TEST(ConfigReaderTest, SpecialAndOversizeFilesAreRefused) {
  testing::TempDir dir;
  const std::string fifo = dir / "fifo.yaml", zero = dir / "zero.yaml", big = dir / "big.yaml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  testing::WriteFile(big, "a: " + std::string((4 << 20) - 3, 'x') + "\n");
  for (const auto& [path, error] : std::vector<std::pair<std::string, std::string>>{
           {fifo, "open " + fifo + ": not a regular file"},
           {zero, "open " + zero + ": not a regular file"},
           {big, "read " + big + ": file is larger than 4 MiB"}}) {
    ConfigReader r;
    r.SetConfigFile(path);
    auto st = r.ReadInConfig();
    ASSERT_FALSE(st.ok()) << path;
    EXPECT_EQ(st.error().Text(), error);
  }
}

// A valid file of very many keys is read: only aliases that multiply the document are refused.
TEST(ConfigReaderTest, ManyKeysAreRead) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
  ConfigReader r;
  auto st = r.ReadFromString(text);
  ASSERT_TRUE(st.ok()) << st.error().Text();
  EXPECT_EQ(r.GetString("k99999"), "99999");
}

// Reading once took time quadratic in the file's size (minutes for a few thousand credentials).
TEST(ConfigReaderTest, LargeFileIsReadInLinearTime) {
  std::string text = "credentials:\n";
  for (int i = 0; i < 3000; ++i)
    text += "  - name: u" + std::to_string(i) + "\n    username: u\n    password: p\n    serveraddress: s\n";
  ConfigReader r;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(r.ReadFromString(text).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(r.Get("credentials").size(), 3000u);
}

}  // namespace
}  // namespace skelda::store
