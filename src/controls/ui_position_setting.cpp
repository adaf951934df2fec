/*
 * Lets the player rearrange the race controls by dragging handles laid over them. Start copies
 * each visible control's rectangle to a new handle, and from then on the two are kept together: a
 * drag moves the control, and a control moved by other means takes its handle along in the
 * handle's Update. The controls themselves hold the edited positions until Close has DriveControls
 * store them for the current scheme.
 */
#include "controls/ui_position_setting.h"

#include "controls/drive_controls.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/canvas.h"
#include "platform/vehicle/player_input.h"

using namespace platform;

std::function<void()> UIPositionSetting::OnClosed;

namespace {
SA_STATIC_RESET(UIPositionSetting, [] { UIPositionSetting::OnClosed = nullptr; });
}

UIPositionSetting::UIPositionSetting() {
  RegisterMessage("SetDefaultPos", &UIPositionSetting::SetDefaultPos);
  RegisterMessage("DefaultPos", &UIPositionSetting::DefaultPos);
  RegisterMessage("Close", &UIPositionSetting::Close);
}

void UIPositionSetting::SettingPos() {
  if (DriveControls* dc = DriveControls::Instance) dc->ApplySavedLayout(DriveControls::Scheme());
}

void UIPositionSetting::Start() {
  transform()->SetLocalPosition({0, 0, 0});
  // A root canvas places itself on the screen; done now, so the handles land where they belong.
  Transform* parent = HandleParent.get() ? HandleParent.get() : transform();
  if (Canvas* c = parent->gameObject()->GetComponentInParent<Canvas>(); c && c->isRootCanvas())
    c->UpdateLayout(Screen::width(), Screen::height());
  DriveControls* dc = DriveControls::Instance;
  GameObject* controls = dc ? dc->CarControlUI.get() : nullptr;
  if (!controls) {
    Log::Warning("layout editor: there are no race controls to arrange");
    return;
  }
  controls->SetActive(true);
  GameObject* tmpl = UiPosControlPref.get();
  if (!tmpl) {
    Log::Warning("layout editor: it has no handle template; nothing can be moved");
    return;
  }
  const bool tilt = DriveControls::Scheme() == 2;
  MobileButtons* buttons = dc->Buttons.get();
  for (Transform* child : controls->transform()->children()) {
    GameObject* control = child->gameObject();
    auto* from = dynamic_cast<RectTransform*>(child);
    // The child's own switch counts here, so a control that is turned off gets no handle, nor does
    // a child without a rectangle.
    if (!control->activeSelf() || !from) continue;
    GameObject* h = Instantiate(tmpl, parent);
    h->set_name("Handle " + control->name());
    h->SetActive(true);  // the template may be kept switched off
    if (auto* rt = dynamic_cast<RectTransform*>(h->transform())) {
      rt->SetLocalScale(from->localScale());
      rt->SetAnchors(from->anchorMin(), from->anchorMax());
      rt->SetPivot(from->pivot());
      rt->SetSizeDelta(from->sizeDelta());
      // Set last, because the anchors, pivot and size before it affect where the rectangle ends
      // up.
      rt->SetPosition(from->position());
    }
    auto* handle = h->GetComponent<UIPosControl>();
    if (!handle) handle = h->AddComponent<UIPosControl>();
    // Both references name the control itself except in the tilt case below, where UI stays the
    // brake and UiPos becomes the left arrow. The handle lasts as long as either of them is
    // switched on.
    handle->UI = Ref<GameObject>(control);
    handle->UiPos = Ref<GameObject>(control);
    // With tilt steering the brake sits where the left arrow is, so moving it moves that place.
    if (tilt && control->name() == "Brake" && buttons && buttons->left.ui.get()) handle->UiPos = buttons->left.ui;
  }
}

void UIPositionSetting::SetDefaultPos() { DefaultPos(); }

// Moves the controls only; the handles catch up through Follow in their next Update.
void UIPositionSetting::DefaultPos() {
  if (DriveControls* dc = DriveControls::Instance) dc->ApplyDefaultLayout();
}

void UIPositionSetting::Close() {
  // Nothing after this uses the object's own members, only statics.
  Destroy(gameObject());
  if (DriveControls* dc = DriveControls::Instance) {
    if (GameObject* controls = dc->CarControlUI.get()) controls->SetActive(false);
    dc->StoreLayout(DriveControls::Scheme());
  }
  // The callback is copied first, so one that replaces or clears OnClosed does not destroy the
  // function while it runs.
  if (std::function<void()> closed = OnClosed) closed();
}

// ---- UIPosControl ----

void UIPosControl::OnBeginDrag(PointerEventData& e) {
  pointer_ = e.pointerId;
  // Measured from where the finger went down, not from where the drag was recognised. A handle at
  // (100, 50) pressed at (110, 55) gives (-10, -5), so a pointer at (210, 155) puts it at (200,
  // 150).
  grab_ = transform()->position() - Vector3(e.pressPosition, 0);
}

void UIPosControl::OnDrag(PointerEventData& e) {
  // A second finger on the handle does not move it.
  if (e.pointerId != pointer_) return;
  transform()->SetPosition(Vector3(e.position, 0) + grab_);
  // Must come before the position is passed on, so the control gets the one kept on the screen.
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) DriveControls::KeepOnScreen(*rt);
  GameObject* target = UiPos.get();
  if (!target) return;
  const Vector3 to = transform()->position();
  if (Vec3::Distance(target->transform()->position(), to) > 0.001f) target->transform()->SetPosition(to);
}

void UIPosControl::Follow() {
  GameObject* target = UiPos.get();
  if (!target) return;
  const Vector3 to = target->transform()->position();
  // Tiny differences are ignored, so a handle at rest is not repositioned every frame.
  if (Vec3::Distance(transform()->position(), to) > 0.01f) transform()->SetPosition(to);
}

void UIPosControl::Update() {
  GameObject* pos = UiPos.get();
  GameObject* ui = UI.get();
  if ((!pos || !pos->activeSelf()) && (!ui || !ui->activeSelf())) {
    Destroy(gameObject());
    return;
  }
  Follow();
}
