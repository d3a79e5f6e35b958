/*
 * Tests for EscapeForTerminal and for its use in the overwrite question. Control bytes, DEL, bytes
 * that are not valid UTF-8 and UTF-8-encoded C1 controls come out escaped, while valid UTF-8 text
 * passes through unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/overwrite_prompt.h"
#include "cli/terminal_text.h"

namespace kolvane {
namespace {

TEST(TerminalText, ControlCharactersAreShownEscaped) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain name", "photos/a b.png", "photos/a b.png"},
      {"UTF-8 kept", "caf\xC3\xA9/\xE6\x97\xA5.png", "caf\xC3\xA9/\xE6\x97\xA5.png"},
      {"line breaks and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
      {"escape sequence", "\x1B[2J\x1B]0;title\x07.png", "\\x1B[2J\\x1B]0;title\\x07.png"},
      {"NUL and DEL", "a\0b\x7F"s, "a\\x00b\\x7F"},
      {"C1 control CSI", "a\xC2\x9B" "2J", "a\\u009B2J"},
      {"a bare high byte", "a\x9B" "2J", "a\\x9B2J"},
      {"truncated sequence", "a\xE6\x97", "a\\xE6\\x97"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"no-break space kept", "a\xC2\xA0z", "a\xC2\xA0z"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.text), c.shown) << c.name;
}

TEST(TerminalText, OverwriteQuestionShowsTheNameEscaped) {
  std::istringstream answers("n\n");
  std::ostringstream questions;
  // The answer "n" ends the prompt after a single question.
  OverwritePrompt(answers, questions).Ask("out/\x1B[2Jbell\x07.jpg", false);
  // The escaped name is followed by the real line break the prompt writes, so escaping applies to
  // the name only, not to the whole question.
  EXPECT_NE(questions.str().find("out/\\x1B[2Jbell\\x07.jpg\n"), std::string::npos) << questions.str();
}

}  // namespace
}  // namespace kolvane
