/*
 * Drives buttons, toggles, sliders, input fields, visual states and text through their events and
 * checks the state that follows. Most tests attach a widget to a centred image and send pointer
 * events directly to the EventSystem, which answers within the call. Where a test injects into the
 * Input queue instead, the effect is checked after the next Step. Listeners capture the test's
 * local counters by reference, and the counters run on through a test, so later expectations
 * include earlier steps. The rich text and best fit tests use no fixture and hold a Runtime of
 * their own.
 */
#include "engine/input/Input.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "UiTestUtil.h"

using namespace uitest;

namespace {
// Running totals, never reset within the test: the final press count of 3 is made of two presses
// with Down and one tap.
struct Counts {
    int click = 0, press = 0, release = 0;
};
} // namespace

TEST_F(UiTest, ButtonClickPressAndReleaseFromPointerEvents) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* img = MakeImage(canvas->transform(), "Btn", {}, {200, 100});
    auto* btn = img->gameObject()->AddComponent<Button>();
    Counts n;
    btn->onClick.AddListener([&] { ++n.click; });
    btn->onPress.AddListener([&] { ++n.press; });
    btn->onRelease.AddListener([&] { ++n.release; });
    // The button covers y 455..505 on screen, so 480 is inside it and 700 is well outside.
    Vector2 on{270, 480}, off{270, 700};

    Down(on);
    EXPECT_EQ(n.press, 1);
    EXPECT_TRUE(btn->IsPressed());
    EXPECT_EQ(img->tint, btn->colors.pressedColor);
    Up(on);
    EXPECT_EQ(n.click, 1);
    EXPECT_EQ(n.release, 1);
    EXPECT_FALSE(btn->IsPressed());

    // Released elsewhere: a release but no click.
    Down(on);
    Move(off);
    Up(off);
    EXPECT_EQ(n.click, 1);
    EXPECT_EQ(n.release, 2);

    // Pressed elsewhere and released on it: nothing.
    Down(off);
    Up(on);
    EXPECT_EQ(n.press, 2);
    EXPECT_EQ(n.click, 1);

    // Listeners can be replaced.
    btn->onClick.RemoveAllListeners();
    int other = 0;
    btn->onClick.AddListener([&] { ++other; });
    // A tap is a press and a release in one call, so it also raises n.press to 3 although only the
    // click listener was replaced.
    es().Tap(on);
    EXPECT_EQ(n.click, 1);
    EXPECT_EQ(other, 1);

    // Not interactable, directly or through a canvas group: no events, disabled look.
    btn->SetInteractable(false);
    es().Tap(on);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(img->tint, btn->colors.disabledColor);
    btn->SetInteractable(true);
    // The button's own flag was just set back to true, so only the group can be what blocks the
    // next tap.
    img->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    es().Tap(on);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(n.press, 3); // press counted only for the interactable tap above
}

TEST_F(UiTest, PointerFromTheInputQueueHoversAndClicks) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* img = MakeImage(canvas->transform(), "Btn", {}, {200, 100});
    auto* btn = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    Input::InjectPointer(0, PointerAction::Move, {270, 480});
    // The injected move reaches the button during this step, so the hover state can only be
    // checked after it.
    rt->Step(1.f / 60);
    EXPECT_EQ(btn->CurrentState(), Selectable::State::Highlighted);
    EXPECT_EQ(img->tint, btn->colors.highlightedColor);
    EXPECT_TRUE(es().IsPointerOverGameObject(0));
    // Both events wait in the queue for the same frame. One step has to handle them in order, or
    // the click would be lost.
    Input::InjectPointer(0, PointerAction::Down, {270, 480});
    Input::InjectPointer(0, PointerAction::Up, {270, 480});
    rt->Step(1.f / 60);
    EXPECT_EQ(clicks, 1);
    // Far outside the button's x 220..320, so the highlight and the pointer-over answer must both
    // be dropped.
    Input::InjectPointer(0, PointerAction::Move, {10, 10});
    rt->Step(1.f / 60);
    EXPECT_EQ(btn->CurrentState(), Selectable::State::Normal);
    EXPECT_FALSE(es().IsPointerOverGameObject(0));
}

TEST_F(UiTest, ButtonSpriteSwapShowsPressedSprite) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* img = MakeImage(canvas->transform(), "Btn", {}, {200, 100});
    auto normal = std::make_shared<Sprite>(Sprite{"normal", {10, 10}, nullptr});
    auto pressed = std::make_shared<Sprite>(Sprite{"pressed", {10, 10}, nullptr});
    img->sprite = normal;
    auto* btn = img->gameObject()->AddComponent<Button>();
    // The button is given only a pressed sprite; on release the image has to get back the one it
    // held before.
    btn->transition = Transition::SpriteSwap;
    btn->spriteState.pressedSprite = pressed;
    Down({270, 480});
    EXPECT_EQ(img->sprite, pressed);
    Up({270, 480});
    EXPECT_EQ(img->sprite, normal);
}

TEST_F(UiTest, ButtonInsideScrollDragLosesItsClick) {
    auto* canvas = MakeCanvas("Root", 0);
    // Sits on the parent of the button, so drag events have to travel up from the pressed object
    // to reach it.
    struct Dragger : Component, IDragHandler, IBeginDragHandler {
        int drags = 0;
        void OnBeginDrag(PointerEventData&) override {}
        void OnDrag(PointerEventData&) override { ++drags; }
    };
    auto* area = MakeImage(canvas->transform(), "Area", {}, {800, 800});
    auto* dragger = area->gameObject()->AddComponent<Dragger>();
    auto* img = MakeImage(area->transform(), "Btn", {}, {200, 100});
    auto* btn = img->gameObject()->AddComponent<Button>();
    int clicks = 0, releases = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    btn->onRelease.AddListener([&] { ++releases; });
    Down({270, 480});
    Move({270, 485}); // under the drag threshold
    // 40 pixels from where the press began, which starts the drag; at 5 pixels the button still
    // held the press.
    Move({270, 520});
    EXPECT_EQ(releases, 1); // the drag took the press away
    EXPECT_GE(dragger->drags, 1);
    // The pointer is back over the button, so its position alone would allow a click. It is the
    // press lost to the drag that prevents one.
    Up({270, 480});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, ToggleSetWithoutNotifyAndGroups) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* groupObj = CreateUIObject("Tabs", canvas->transform());
    auto* group = groupObj->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The offsets are -300, 0 and 300 units, which puts the centres at x 120, 270 and 420 on
        // screen, each toggle 100 pixels wide. A tap at 270 therefore hits only T1.
        auto* img = MakeImage(groupObj->transform(), "T" + std::to_string(i), {-300.f + 300 * i, 0}, {200, 200});
        auto* check = MakeImage(img->transform(), "Check", {}, {50, 50});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->graphic.Reset(check);
        t->SetGroup(group);
        // The index is copied because the loop variable is gone by the time the listener runs; the
        // log is shared by reference.
        t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    // Skips the listeners but must still update the check mark, which is what the next lines
    // compare.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(toggles[0]->graphic->enabled());
    EXPECT_FALSE(toggles[1]->graphic->enabled());

    es().Tap({270, 480}); // the middle toggle
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The order matters: the toggle that loses its place reports off before the tapped one reports
    // on.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));

    es().Tap({270, 480}); // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // Without this flag the group refuses to let its last active toggle be tapped off; with it,
    // the same tap leaves none on.
    group->allowSwitchOff = true;
    es().Tap({270, 480});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, SliderShowsAndTakesItsValue) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* bg = MakeImage(canvas->transform(), "Slider", {}, {400, 40});
    auto* fill = MakeImage(bg->transform(), "Fill", {}, {0, 0});
    // Stretched anchors with a zero size delta make the fill as large as the bar, and the slider
    // then narrows it to show the value.
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    fill->rectTransform()->SetPivot({0, 0.5f});
    auto* s = bg->gameObject()->AddComponent<Slider>();
    s->fillRect.Reset(fill->rectTransform());
    // Lies outside the slider's 0..1 range, so a value still at -1 proves that no event was sent.
    float last = -1;
    s->onValueChanged.AddListener([&](float v) { last = v; });
    s->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(last, -1);
    // 400 units at half scale are 200 pixels, and a quarter of that is 50.
    EXPECT_NEAR(fill->rectTransform()->WorldRect().width, 50, 1e-3);
    // The bar spans screen x 170..370; a press at 320 is three quarters along.
    Down({320, 480});
    EXPECT_NEAR(s->value(), 0.75f, 1e-4);
    EXPECT_NEAR(last, 0.75f, 1e-4);
    // Both positions are left of the bar's start at 170, so the value is held at 0 instead of
    // going negative.
    Move({100, 480});
    Move({90, 480});
    EXPECT_EQ(s->value(), 0.f);
    Up({90, 480});
    s->SetValue(3.f);
    EXPECT_EQ(s->value(), 1.f);
    s->SetInteractable(false);
    // On an interactable slider this press would give (200 - 170) / 200 = 0.15; here the value
    // must stay at 1.
    Down({200, 480});
    EXPECT_EQ(s->value(), 1.f);
}

TEST_F(UiTest, InputFieldTakesTypedTextUpToItsLimit) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* box = MakeImage(canvas->transform(), "Name", {}, {600, 100});
    auto* label = CreateUIObject("Text", box->transform())->AddComponent<Text>();
    auto* hint = CreateUIObject("Hint", box->transform())->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->textComponent.Reset(label);
    field->placeholder.Reset(hint);
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    es().Tap({270, 480});
    ASSERT_TRUE(field->isFocused());
    // Typed through the input queue, as the keyboard and IME deliver it.
    Input::InjectText("Fi");
    // Composed text is shown in the label after the committed text but is not part of the field's
    // own text until it is committed.
    Input::InjectComposition("\xE3\x81\x8B", 1); // か being composed
    rt->Step(1.f / 60);
    EXPECT_EQ(field->text(), "Fi");
    EXPECT_EQ(label->text(), "Fi\xE3\x81\x8B");
    EXPECT_FALSE(hint->enabled());
    // "Fi" and two kana make four characters, so only the "s" of "shark" still fits under the
    // limit of 5. In bytes the result is 9 long, which a byte count would have cut much earlier.
    es().ProcessText("\xE3\x81\x8B\xE3\x81\x8Bshark"); // committed: limit counts characters
    EXPECT_EQ(field->text(), "Fi\xE3\x81\x8B\xE3\x81\x8Bs");
    es().ProcessBackspace();
    EXPECT_EQ(field->text(), "Fi\xE3\x81\x8B\xE3\x81\x8B");
    EXPECT_TRUE(ended.empty());

    es().Tap({270, 100}); // elsewhere: editing ends
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], field->text());
    // The field has lost its focus, so typed text no longer reaches it.
    es().ProcessText("zz");
    EXPECT_EQ(field->text(), ended[0]);

    es().Tap({270, 480});
    // Submitting ends the edit as well, and the end event fires even though the text was not
    // changed since the last one.
    es().ProcessSubmit();
    EXPECT_EQ(ended.size(), 2u);
    field->SetText("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UiTest, VisualStateSkipsUnforcedRepeats) {
    auto* go = CreateUIObject("State");
    auto* on = CreateUIObject("On", go->transform());
    auto* off = CreateUIObject("Off", go->transform());
    auto* vs = go->AddComponent<UIVisualState>();
    int applied = 0;
    // Looks are numbered in the order they are added, so this is state 0 and the next one is state
    // 1. The callback counts how often a look is applied.
    vs->AddLook({{Ref<GameObject>(on)}, {}, {}, {}, [&] { ++applied; }});
    vs->AddLook({{Ref<GameObject>(off)}, {}, {}, {}, [&] { ++applied; }});
    vs->SetState(0);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(applied, 1);
    // Changed behind the component's back, so that a repeated apply would show by turning the
    // object on again.
    on->SetActive(false);
    vs->SetState(0); // already current: untouched
    EXPECT_FALSE(on->activeSelf());
    EXPECT_EQ(applied, 1);
    vs->SetState(0, true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_EQ(applied, 2);
    vs->SetState(1);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    vs->SetState(7); // unknown look: logged, nothing changes
    EXPECT_EQ(vs->CurrentState(), 1);
}

TEST_F(UiTest, LocalizedTextFollowsTheLocale) {
    std::string locale = "en";
    // The resolver reads the local variable by reference. Assigning a new locale changes no text
    // by itself; the texts are resolved again when the change is notified.
    UILocalization::SetResolver(
        [&](const std::string& table, const std::string& key) { return table + "/" + key + "@" + locale; });
    auto* text = CreateUIObject("Label")->AddComponent<Text>();
    auto* loc = text->gameObject()->AddComponent<LocalizedText>();
    loc->SetEntry("UI", "PLAY");
    EXPECT_EQ(text->text(), "UI/PLAY@en");
    Fonts::SetLocaleFont("ja", "NotoSansCJK");
    locale = "ja";
    UILocalization::NotifyLocaleChanged("ja");
    EXPECT_EQ(text->text(), "UI/PLAY@ja");
    EXPECT_EQ(text->ResolvedFont(), "NotoSansCJK");
    // While inactive the label keeps its Japanese string through the next locale change.
    text->gameObject()->SetActive(false);
    locale = "ko";
    UILocalization::NotifyLocaleChanged("ko");
    EXPECT_EQ(text->text(), "UI/PLAY@ja");
    text->gameObject()->SetActive(true); // catches up when shown again
    EXPECT_EQ(text->text(), "UI/PLAY@ko");
    // The resolver is held outside the test and refers to a local variable, so it has to be
    // removed before the test returns.
    UILocalization::SetResolver(nullptr);
    UILocalization::NotifyLocaleChanged("en");
}

TEST(UiText, RichTextRunsAndBestFit) {
    // The colours nest: closing the green tag returns to red, and closing the red one to white.
    // The last tag has no valid colour, so it stays in the text and joins the run of "d", which
    // gives four runs and not five.
    auto runs = ParseRichText("a<color=#FF0000>b<color=#00FF00>c</color></color>d<color=bad>e", Color::white());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].color, Color::red());
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].color, Color::green());
    EXPECT_EQ(runs[3].text, "d<color=bad>e");
    EXPECT_EQ(StripRichText("<color=#112233>x</color>y"), "xy");

    Runtime rt;
    auto* t = CreateUIObject("T")->AddComponent<Text>();
    RectOf(t)->SetSizeDelta({100, 50});
    t->SetText("<color=#FF0000>0123456789</color>");
    t->fontSize = 40;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = 40;
    t->resizeTextMinSize = 8;
    // Ten digits at 0.55 of the size are 220 wide at 40, since the tags take no room. The box of
    // 100 holds them on one line at 18 at most, where they are 99 wide.
    float w40 = t->preferredWidth();
    int fit = t->EffectiveFontSize();
    EXPECT_LT(fit, 40);
    // The preferred width is measured at fontSize, so the fitted size is written there before
    // checking that it stays within the box.
    t->fontSize = fit;
    EXPECT_LE(t->preferredWidth(), 100.f);
    EXPECT_LT(t->preferredWidth(), w40);
}

// Best fit shrinks a short word a little rather than break it over lines, and still wraps a text
// that would have to shrink far to stay on one line (widths here: 0.55 of the size per character).
TEST(UiText, BestFitKeepsAShortWordWholeAndWrapsALongText) {
    Runtime rt;
    // The expected sizes follow from the box width. Two kana at 54 are 2 * 0.55 * 54 = 59.4 wide
    // and at 55 already 60.5, over the 60 allowed. On three lines the widest word is REWARDS,
    // seven characters: 196.35 at 51 and 200.2 at 52, over the 200 allowed.
    const struct {
        const char* text;
        Vector2 box;
        size_t lines;
        int size;
    } cases[] = {
        {"\xE3\x83\x91\xE3\x82\xB9", {60, 130}, 1, 54}, // パス: on two lines at 60, on one at 54
        {"SEVEN DAY REWARDS", {200, 200}, 3, 51},       // one line would take it down to 21
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* t = CreateUIObject("T")->AddComponent<Text>();
        RectOf(t)->SetSizeDelta(c.box);
        t->SetText(c.text);
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = 60;
        t->resizeTextMinSize = 10;
        EXPECT_EQ(t->layout().lines.size(), c.lines);
        EXPECT_EQ(t->EffectiveFontSize(), c.size);
        EXPECT_FALSE(t->Overflows());
    }
}
