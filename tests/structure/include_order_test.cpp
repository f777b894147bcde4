/*
 * Runs the include check twice over: on the real source tree with the table the build wrote, and
 * on one-file trees with a small table whose reports are compared word for word. Both go through
 * the same path of parsing the table, checking the includes and joining the violations into one
 * report. A last test feeds the parser malformed lines.
 */
#include "structure/include_order.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace structure {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Without this a missing table would read as an empty text and show up only as too few layers.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line per violation, and an empty text for none, which is what the permitted cases expect.
std::string Report(const std::vector<Violation>& violations) {
  std::string report;
  for (const Violation& violation : violations) report += Describe(violation) + "\n";
  return report;
}

// The build's own table, as configured.
TEST(IncludeOrder, EveryIncludeOfTheTreeRunsDownTheLayers) {
  const std::vector<Layer> layers = ParseLayerTable(ReadFile(PLUNKFIELD_LAYER_TABLE));
  // This bound and the one on the files keep the test from passing emptily: with no files read
  // there would be no violations either.
  ASSERT_GE(layers.size(), 10u);
  const std::vector<SourceFile> files = ReadSources(PLUNKFIELD_SOURCE_ROOT, {"src", "server"});
  ASSERT_GT(files.size(), 300u);
  const std::vector<Violation> violations = CheckIncludes(layers, files);
  EXPECT_TRUE(violations.empty()) << Report(violations);
}

// A small tree in the shape of ours: the game's folders in order over the engine, and a server
// beside them that sees only the engine's core.
const char* const kTable =
    "engine_core: src/engine/core -> \n"
    "engine: src/engine/render src/engine/app -> engine_core\n"
    "platform: src/platform -> engine\n"
    "game_shared: src/game/shared -> platform\n"
    "game_gameplay: src/game/gameplay -> game_shared\n"
    "game_screens: src/game/screens -> game_gameplay\n"
    "server_lib: server -> engine_core\n";

struct IncludeCase {
  const char* name;
  const char* path;
  // The whole text of the file, so line numbers in the expected report count from its start.
  const char* text;
  const char* expected;  // the report, or "" for none
};

class IncludeCaseTest : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeCaseTest, IsJudgedByTheLayerOrder) {
  const IncludeCase& c = GetParam();
  // The headers named in a case need not exist, since only their paths are judged against the
  // table.
  const std::vector<Violation> violations = CheckIncludes(ParseLayerTable(kTable), {{c.path, c.text}});
  EXPECT_EQ(Report(violations), c.expected);
}

// GameFolderUpward breaks the rule on its second line, hence ":2:", and lists all that
// game_gameplay reaches, in alphabetical order and without itself. EngineIntoPlatform also covers
// blanks around the # and angle brackets. SameFolderRelative passes because a bare "a.h" lies
// under no layer's folder. FileOutsideEveryLayer is reported even with an empty text, as ownership
// is settled before any line is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCaseTest,
    ::testing::Values(
        IncludeCase{"OwnLayer", "src/game/gameplay/a.cpp", "#include \"game/gameplay/a.h\"\n", ""},
        IncludeCase{"LayerBelowThroughOthers", "src/game/screens/a.cpp",
                    "#include <vector>\n#include \"engine/core/log.h\"\n#include \"game/shared/x.h\"\n", ""},
        IncludeCase{"SameFolderRelative", "src/game/screens/a.cpp", "#include \"a.h\"\n", ""},
        IncludeCase{"GameFolderUpward", "src/game/gameplay/a.cpp",
                    "#include \"game/gameplay/a.h\"\n#include \"game/screens/ui_script.h\"\n",
                    "src/game/gameplay/a.cpp:2: includes \"game/screens/ui_script.h\" of game_screens, but "
                    "game_gameplay may include only engine, engine_core, game_shared, platform\n"},
        IncludeCase{"EngineIntoPlatform", "src/engine/render/a.h", "  #  include <platform/net/x.h>\n",
                    "src/engine/render/a.h:1: includes \"platform/net/x.h\" of platform, but engine may include "
                    "only engine_core\n"},
        IncludeCase{"ServerIntoEngineApp", "server/http/a.cpp", "#include \"engine/app/settings.h\"\n",
                    "server/http/a.cpp:1: includes \"engine/app/settings.h\" of engine, but server_lib may "
                    "include only engine_core\n"},
        IncludeCase{"CoreIntoAnything", "src/engine/core/a.cpp", "#include \"engine/render/x.h\"\n",
                    "src/engine/core/a.cpp:1: includes \"engine/render/x.h\" of engine, but engine_core may "
                    "include only nothing of ours\n"},
        IncludeCase{"FileOutsideEveryLayer", "src/game/stray/a.cpp", "",
                    "src/game/stray/a.cpp: belongs to no layer of the build\n"}),
    test_support::CaseName());

TEST(IncludeOrder, AMalformedTableLineIsRefusedNamingIt) {
  // In turn: no arrow, two words where one name belongs, and no folder before the arrow.
  EXPECT_THROW(ParseLayerTable("engine: src/engine\n"), std::invalid_argument);
  EXPECT_THROW(ParseLayerTable("two names: src/a -> b\n"), std::invalid_argument);
  EXPECT_THROW(ParseLayerTable("empty: -> b\n"), std::invalid_argument);
  try {
    // The first line is valid although it links nothing, so the error must come from the second
    // and name it.
    ParseLayerTable("a: src/a -> \nbroken line\n");
    FAIL() << "a line without ':' and '->' was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace structure
