/*
 * Checks the dialog that asks for a player name and answers through a callback. The fixture builds
 * the dialog with a panel and a name text, and records the answers it gives. Visibility is read
 * from the panel's alpha, 1 when open and 0 when closed.
 */
#include "game/scenes/ui/sign_in_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/gameplay_fixture.h"

namespace game {
namespace {

class SignInDialogTest : public testing::GameplayFixture {
 protected:
  SignInDialogTest() {
    runtime.BeginConstruction();
    engine::GameObject& panelObject = scene.CreateObject("SignInPanel");
    panel = &panelObject.AddComponent<engine::UiGroup>();
    nameText = &scene.CreateObject("SignInName").AddComponent<engine::UiText>();
    dialog = &scene.CreateObject("Dialog").AddComponent<SignInDialog>(SignInDialog::SceneData{panel, nameText});
    runtime.EndConstruction();
  }

  // Counting the answers as well as keeping the last one shows up a callback that runs twice or
  // not at all.
  void Open(const std::string& remembered) {
    dialog->Open(remembered, [this](std::optional<std::string> name) {
      ++answers;
      answer = std::move(name);
    });
  }

  engine::UiGroup* panel = nullptr;
  engine::UiText* nameText = nullptr;
  SignInDialog* dialog = nullptr;
  int answers = 0;
  std::optional<std::string> answer;
};

TEST_F(SignInDialogTest, OffersTheRememberedNameAndAnswersItOnSignIn) {
  Open("Ana");
  EXPECT_EQ(panel->Alpha(), 1.0f);
  EXPECT_EQ(nameText->Text(), "Ana");
  dialog->Click_SignIn();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, "Ana");
  EXPECT_EQ(panel->Alpha(), 0.0f);
}

// The new name is not fixed, so only its prefix is checked, and the answer is compared with the
// text on show.
TEST_F(SignInDialogTest, WithoutARememberedNameOffersANewOne) {
  Open("");
  EXPECT_TRUE(nameText->Text().starts_with(SignInDialog::kNewNamePrefix)) << nameText->Text();
  dialog->Click_SignIn();
  EXPECT_EQ(answer, nameText->Text());
}

TEST_F(SignInDialogTest, CancelAnswersNoName) {
  Open("Ana");
  dialog->Click_Cancel();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(answer.has_value());
}

// The second Open answers the first request with no name, making one answer; signing in then
// answers the second, making two.
TEST_F(SignInDialogTest, ANewRequestWhileOpenTurnsDownTheFirst) {
  Open("Ana");
  Open("Ana");
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(answer.has_value());
  dialog->Click_SignIn();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(answer, "Ana");
}

}  // namespace
}  // namespace game
