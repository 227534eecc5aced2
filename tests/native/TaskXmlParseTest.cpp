// Native only: a real XML parser reads the definition file.
#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "task/TaskDefinition.h"

namespace {

// The text of every element, by name, in document order.
struct Parsed {
  std::map<std::string, std::vector<std::string>> texts;
  std::string current;
};

// Expat reads only the Unicode encodings and Latin-1 by itself.
int Windows1252(void*, const XML_Char* name, XML_Encoding* info) {
  if (std::string_view(name) != "windows-1252") return XML_STATUS_ERROR;
  static const int high[32] = {0x20AC, -1,     0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
                               0x2039, 0x152,  -1,     0x17D,  -1,     -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  -1,     0x17E,  0x178};
  for (int byte = 0; byte < 256; ++byte) info->map[byte] = (byte >= 0x80 && byte < 0xA0) ? high[byte - 0x80] : byte;
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

std::optional<Parsed> Parse(const std::string& xml) {
  Parsed parsed;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUnknownEncodingHandler(parser, Windows1252, nullptr);
  XML_SetUserData(parser, &parsed);
  XML_SetElementHandler(
      parser, [](void* data, const XML_Char*, const XML_Char**) { static_cast<Parsed*>(data)->current.clear(); },
      [](void* data, const XML_Char* name) {
        auto* p = static_cast<Parsed*>(data);
        p->texts[name].push_back(p->current);
        p->current.clear();
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    static_cast<Parsed*>(data)->current.append(text, length);
  });
  const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok ? std::optional<Parsed>(parsed) : std::nullopt;
}

// The file declares UTF-16 but holds 8-bit text, which a parser rightly
// refuses: the test reads it under a declaration that matches its bytes.
std::string WithWindows1252Declaration(std::string xml) {
  return R"(<?xml version="1.0" encoding="windows-1252"?>)" + xml.substr(xml.find("\r\n"));
}

class TaskXmlParseTest : public testing::Test {
 protected:
  // A well-formed result means something only from a parser that refuses
  // what is not: here a raw ampersand.
  void SetUp() override { ASSERT_FALSE(Parse("<a>R&D</a>").has_value()) << "the parser lets markup errors pass"; }
};

TEST_F(TaskXmlParseTest, ValuesWithMarkupCharactersStayWellFormed) {
  const std::string user = "R&D<1>";
  const std::string account = "LAB\\R&D<1>";
  const std::string command = "C:\\A&B\\<x>\\quorshift.exe";
  const auto parsed = Parse(WithWindows1252Declaration(
      BuildTaskXml({2024, 1, 31, 8, 5, 9}, user, account, command, "S-1-5-21-1")));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->texts.at("URI"), std::vector<std::string>{"\\" + user + "\\Quorvane"});
  EXPECT_EQ(parsed->texts.at("Author"), std::vector<std::string>{account});
  EXPECT_EQ(parsed->texts.at("UserId"), (std::vector<std::string>{account, account, "S-1-5-21-1"}));
  EXPECT_EQ(parsed->texts.at("Command"), std::vector<std::string>{"\"" + command + "\""});
  EXPECT_EQ(parsed->texts.at("Date"), std::vector<std::string>{"2024-01-31T08:05:09"});
}

}  // namespace
