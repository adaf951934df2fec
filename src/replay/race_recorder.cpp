/*
 * Runs recording and playback as sequences stepped once a frame and stopped through flags: StopRec
 * and StopPlay lower isRec and isPlay, and the loops notice at their next step. Frames gathered in
 * RecList go to disk through SaveRecord or are copied to PlayList by EnableReplay, while
 * LoadRecord fills PlayList from a file. A run must be loaded (hasRec) before GetReady prepares a
 * car for it, and PlayRec then moves that car. The registered recorder sits in g_current, which
 * the look-ups and both ways of destroying it share.
 */
#include "replay/race_recorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/skidmarks.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"
#include "race/course.h"
#include "race/drift_score.h"
#include "race/game_gui.h"
#include "race/race_catalogue.h"
#include "replay/drone_camera.h"
#include "replay/ghost_racer.h"
#include "replay/ghost_text.h"
#include "replay/replay_folder.h"

using namespace platform;

RaceRecorder::InstanceSlot RaceRecorder::Instance;
int RaceRecorder::Side = 1;
CallbackList<> RaceRecorder::OnPlayStop;

namespace {
RaceRecorder* g_current = nullptr;
bool g_missingTemplateLogged = false;  // say it once a run, not at every look-up
bool g_noDroneLogged = false;
SA_STATIC_RESET(RaceRecorder, [] {
  g_current = nullptr;
  g_missingTemplateLogged = false;
  g_noDroneLogged = false;
  RaceRecorder::Side = 1;
  RaceRecorder::OnPlayStop.Clear();
});

constexpr float kGhostOpacity = 0.4f;

// Takes the car's pose as it is now; the caller supplies the time since the previous frame. That
// gap belongs to the later of two frames, which is why PlayBack reads a segment's length from its
// end frame.
RecPos FrameOf(const CarManager& car, float sinceLast, bool smoke, bool brakeLight) {
  RecPos f;
  f.Smoke = smoke;
  f.BreakLight = brakeLight;
  f.dt = RecPos::DtFromSeconds(sinceLast);
  f.Pos = car.transform()->position();
  f.Rot = car.transform()->rotation();
  return f;
}
}  // namespace

RaceRecorder::InstanceSlot& RaceRecorder::InstanceSlot::operator=(RaceRecorder* recorder) {
  g_current = recorder;
  return *this;
}

RaceRecorder* RaceRecorder::Current() { return g_current; }

// The registered recorder wins; otherwise one is made from the template. Making one also sets
// Side, to 1 in a race and 0 elsewhere, so a Side set earlier is lost.
RaceRecorder* RaceRecorder::GetOrCreate() {
  if (g_current) return g_current;
  GameObject* tmpl = Resources::Load(kTemplate);
  if (!tmpl) {
    if (!g_missingTemplateLogged)
      Log::Warning("race recorder: there is no \"RaceRecorder\" template; races are not recorded");
    g_missingTemplateLogged = true;
    return nullptr;
  }
  GameObject* obj = platform::Instantiate(tmpl);
  RaceRecorder* rec = obj->GetComponent<RaceRecorder>();
  if (!rec) {
    Log::Error("race recorder: the \"RaceRecorder\" template has no recorder on it");
    platform::Destroy(obj);
    return nullptr;
  }
  g_current = rec;
  Side = RaceEnvironment::isRace ? 1 : 0;
  return rec;
}

void RaceRecorder::Awake() {
  if (!g_current) g_current = this;
}

void RaceRecorder::OnDestroy() {
  // Destroy may have cleared g_current already, and a new recorder may have taken the place in the
  // same frame, so it is cleared only while it still points here.
  if (g_current == this) g_current = nullptr;
  if (GameObject* car = PlayObj.get()) platform::Destroy(car);
}

void RaceRecorder::Destroy() {
  RaceRecorder* rec = g_current;
  if (!rec) return;
  // Forgotten at once: whoever asks next in this frame gets a fresh recorder, not this one.
  g_current = nullptr;
  platform::Destroy(rec->gameObject());
}

// Drops the frames of the previous run, so KeepRun or EnableReplay must come first if they are
// wanted. isRec is raised before the sequence starts because Recording's loop runs only while it
// is set.
void RaceRecorder::StartRec() {
  RecList.clear();
  isRec = true;
  StartSequence(Recording());
}

void RaceRecorder::StopRec() {
  if (Enabled) isRec = false;
}

Sequence RaceRecorder::Recording() {
  Ref<CarManager> car(CarManager::Instance);
  if (!Enabled || !car) {
    isRec = false;
    co_return;
  }
  float t = 0;
  RecList.push_back(FrameOf(*car, 0, false, false));
  while (isRec && car) {
    co_await NextFrame();
    if (!isRec || !car) break;  // stopped meanwhile: nothing after the finish
    t += Time::deltaTime();     // game time: a paused race records nothing
    // With RecDeltaTime at 0.1 and game frames of 0.04 s, t reaches 0.04, 0.08 and 0.12; the third
    // step records a frame with a gap of 0.12 s, stored as 30/256 s, and counting starts again
    // from 0.
    if (t >= RecDeltaTime) {
      // The surplus is not carried over; dt holds the real gap.
      RecList.push_back(FrameOf(*car, t, car->Smoke(), car->Light()));
      t = 0;
    }
  }
  isRec = false;
}

// The header is taken from the race and the car as they stand now, not from `list`, so call this
// before either changes.
std::string RaceRecorder::SaveRecord(const std::vector<RecPos>& list, const std::string& fileName) {
  const CarManager* car = CarManager::Instance;
  if (!Enabled || !car) return "";
  RecordHeader header;
  header.Scores = RaceEnvironment::RaceScore;
  header.Name = MyPlayerPrefs::GetString(ProgressKeys::CurentName, "");
  header.Side = -Side;
  header.CarId = car->Car_ID;
  header.WheelId = car->Wheel_ID;
  header.PaintId = car->Paint_ID;
  std::string error;
  if (!SaveRecordFile(fileName, WriteRecord(header, list), error)) {
    Log::Error(Str("race recorder: the run was not saved: ", error));
    return "";
  }
  // The ghost text is made from what is on disk, so it is exactly the file.
  std::vector<std::uint8_t> bytes;
  bool truncated = false;
  if (!ReadRecordBytes(fileName, bytes, truncated, error)) {
    Log::Error(Str("race recorder: the saved run cannot be read back: ", error));
    return "";
  }
  return EncodeGhostText(bytes);
}

std::string RaceRecorder::KeepRun() {
  const CarManager* car = CarManager::Instance;
  if (!Enabled || !car || RecList.empty()) return "";
  const std::string folder = ReplayFolder::Path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error(Str("race recorder: cannot make the replay folder ", folder, ": ", ec.message()));
    return "";
  }
  const std::string name = ReplayFolder::FileName(std::time(nullptr), SceneManager::GetActiveScene().name(),
                                                  car->Car_ID, RaceEnvironment::RaceScore);
  const std::string path = ReplayFolder::FreePath(folder, name);
  // The ghost text serves only as a sign of success here. Prune comes after this check, so a
  // failed save costs no older run.
  if (SaveRecord(RecList, path).empty()) return "";
  ReplayFolder::Prune(folder, ReplayFolder::kKept);
  Log::Info(Str("race recorder: kept the run (", RecList.size(), " frames) as ", path));
  return path;
}

// Lowers hasRec first and raises it only after the last frame is copied, so HasRec() stays false
// through the pauses and after each early return. A file with a whole header but no frames still
// counts as loaded: hasRec becomes true with PlayList empty.
Sequence RaceRecorder::LoadRecord(std::string fileName) {
  hasRec = false;
  if (!Enabled) co_return;
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) {
    Log::Warning(Str("race recorder: there is no record file ", fileName, "; no ghost"));
    co_return;
  }
  RecordRead record;
  std::string error;
  if (!LoadRecordFile(fileName, record, error)) {
    Log::Warning(Str("race recorder: cannot read ", fileName, ": ", error, "; no ghost"));
    co_return;
  }
  if (!record.hasHeader) {
    Log::Warning(Str("race recorder: ", fileName, " holds no run (", record.reason, "); no ghost"));
    co_return;
  }
  if (record.status == RecordStatus::Damaged)
    Log::Warning(Str("race recorder: ", fileName, " is damaged (", record.reason, "); its ", record.frames.size(),
                     " sound frames are kept"));
  Scores = record.header.Scores;
  Name = record.header.Name;
  Side = record.header.Side;  // the writer stored the negated side: the player starts opposite
  CarId = record.header.CarId;
  WheelId = record.header.WheelId;
  PaintId = record.header.PaintId;
  // Handed over a slice at a time so that a long run never holds up one frame for long. The
  // engine's real time stands still within a frame, so the slice is timed on the wall clock.
  PlayList.clear();
  PlayList.reserve(record.frames.size());
  using Clock = std::chrono::steady_clock;
  Clock::time_point pausedAt = Clock::now();
  for (const RecPos& frame : record.frames) {
    PlayList.push_back(frame);
    // Only this copying is spread out; reading and decoding were done in one go above. With
    // LoadPause at 0.1, 0.25 s of copying is split over three frames.
    if (std::chrono::duration<float>(Clock::now() - pausedAt).count() >= LoadPause) {
      co_await NextFrame();
      pausedAt = Clock::now();
    }
  }
  hasRec = true;
}

// Makes the ghost from the car model for CarId, then hands it to the overload below, which
// GoReplay also uses for the player's own car. Only the ghost made here is faded, so the fading
// stays out of the shared part.
void RaceRecorder::GetReady() {
  if (!HasRec()) return;
  const std::string path = GameManager::CarPath(CarId);
  GameObject* tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Warning(Str("race recorder: there is no car template ", path, " for the ghost; racing without one"));
    return;
  }
  GameObject* car = platform::Instantiate(tmpl);
  car->set_name("Ghost");
  // Off before its first frame: the ghost never becomes the player's car.
  if (auto* cm = car->GetComponent<CarManager>()) cm->set_enabled(false);
  GetReady(car);
  if (PlayObj.get() == car) LookLikeAGhost(car);
}

// Gives `car` the loaded run's paint, wheels and name, ties a GhostRacer to its wheels and brake
// light, and strips what drives it or collides. None of this is undone later, so a player's car
// passed in here cannot be driven afterwards.
void RaceRecorder::GetReady(GameObject* car) {
  if (!HasRec() || !car) return;
  if (GameObject* old = PlayObj.get(); old && old != car) platform::Destroy(old);
  PlayObj = car;
  // These entries describe the previous car's materials; if kept, LookSolid would work on the
  // wrong car.
  faded_.clear();
  Transform* root = car->transform();
  GhostRacer* racer = car->AddComponent<GhostRacer>();
  PlayRacer = racer;
  if (auto* cm = car->GetComponent<CarManager>()) {
    cm->Paint_ID = PaintId;
    cm->Wheel_ID = WheelId;
    cm->Update_Color();
    cm->Update_Wheels();
    cm->SetName(Name);
    cm->set_enabled(false);
    // Both arrays run in the same order, FL, FR, RL, RR, and the loop relies on it: indices 0 and
    // 1 are the front wheels, the ones that get a steering pivot.
    GameObject* mounts[4] = {cm->Wheel_Position_FL.get(), cm->Wheel_Position_FR.get(), cm->Wheel_Position_RL.get(),
                             cm->Wheel_Position_RR.get()};
    Ref<Transform>* meshes[4] = {&racer->FLWheel, &racer->FRWheel, &racer->RLWheel, &racer->RRWheel};
    for (int i = 0; i < 4; ++i) {
      if (!mounts[i]) continue;
      Transform* mount = mounts[i]->transform();
      // A mount straight on the car steers itself: turning its parent would turn the car.
      Transform* pivot = mount->parent() && mount->parent() != root ? mount->parent() : mount;
      pivot->SetLocalRotation(Quaternion());
      if (mount->childCount() > 0) *meshes[i] = mount->GetChild(0);
      if (i == 0) racer->FL = pivot;
      if (i == 1) racer->FR = pivot;
    }
    racer->BreakLight = cm->StopLight;
  }
  // A ghost has no physics: nothing to collide with, nothing that drives it.
  for (auto* vc : car->GetComponentsInChildren<VehicleController>(true)) DestroyImmediate(vc);
  // Immediate removal rather than Destroy, which waits for the end of the frame: these parts are
  // gone before VideoPos places the car below.
  for (auto* wc : car->GetComponentsInChildren<WheelCollider>(true)) DestroyImmediate(wc);
  for (auto* rb : car->GetComponentsInChildren<Rigidbody>(true)) DestroyImmediate(rb);
  for (auto* c : car->GetComponentsInChildren<Collider>(true)) DestroyImmediate(c);
  // Collected first and removed afterwards, since removing a child while walking root's children
  // would change the list being walked.
  std::vector<GameObject*> dropped;
  for (Transform* child : root->children())
    if (child->gameObject()->name() == "Exhausts" || child->gameObject()->name() == "Wheel Colliders")
      dropped.push_back(child->gameObject());
  for (GameObject* g : dropped) DestroyImmediate(g);
  Skidmarks::ClearAll();
  if (GameObject* smokeTmpl = Pref(&RaceRecorder::SmokePref)) {
    GameObject* smoke = platform::Instantiate(smokeTmpl, root, false);
    smoke->transform()->SetLocalPosition({0, 0, -1.5f});
    smoke->SetActive(true);
    if (auto* ps = smoke->GetComponent<ParticleSystem>()) {
      ps->emission.enabled = false;
      racer->PSSmoke = ps;
    }
  }
  if (!PlayList.empty()) VideoPos(0);
}

void RaceRecorder::PlayRec() {
  if (!Enabled || !hasRec || isPlay) return;
  isPlay = true;
  playing_ = StartSequence(PlayBack());
}

// The flag falls before the listeners are called, so PlayBack's own closing call, or a listener
// calling StopPlay again, raises nothing more.
void RaceRecorder::StopPlay() {
  if (!isPlay) return;
  isPlay = false;
  OnPlayStop.Raise();
}

void RaceRecorder::PlaceOn(const RecPos& frame) {
  if (GameObject* car = PlayObj.get()) car->transform()->SetPositionAndRotation(frame.Pos, frame.Rot);
}

// An index out of range lands on the nearest end: with 50 frames, 80 becomes 49 and -3 becomes 0.
void RaceRecorder::VideoPos(int idx) {
  if (!Enabled || PlayList.empty()) return;
  PlayIdx = Mathf::Clamp(idx, 0, static_cast<int>(PlayList.size()) - 1);
  PlaceOn(PlayList[static_cast<std::size_t>(PlayIdx)]);
  // PlayBack holds copies of the two frames it moves between, so changing PlayIdx alone would
  // leave it on the old segment; it has to be restarted.
  if (isPlay) {
    if (GhostRacer* racer = PlayRacer.get()) racer->ClearSmoke();
    // Only the playback starts again: a run being recorded meanwhile goes on.
    if (playing_) StopSequence(playing_);
    playing_ = StartSequence(PlayBack());
  }
}

// Divides by the frame count, not by the last index: at the last of 10 frames the result is 0.9.
float RaceRecorder::VideoProgress() const {
  if (PlayList.empty()) return 0;
  return static_cast<float>(PlayIdx) / static_cast<float>(PlayList.size());
}

// Moves the car from frame a to frame b over b's recorded gap, with PlayIdx standing at b. The
// frame count is read once at the start, so PlayList must not be shortened while this runs.
Sequence RaceRecorder::PlayBack() {
  const int count = static_cast<int>(PlayList.size());
  if (!Enabled || count < 2) {
    StopPlay();
    co_return;
  }
  PlayIdx = Mathf::Clamp(PlayIdx, 0, count - 2);
  auto frame = [this](int i) { return PlayList[static_cast<std::size_t>(i)]; };
  RecPos a = frame(PlayIdx);
  ++PlayIdx;
  RecPos b = frame(PlayIdx);
  float length = b.Dt();
  float elapsed = 0;
  while (isPlay && PlayIdx < count - 1 && PlayObj.get()) {
    const float f = Mathf::Clamp01(elapsed / length);
    PlayObj.get()->transform()->SetPositionAndRotation(Vec3::Lerp(a.Pos, b.Pos, f), Quaternion::Lerp(a.Rot, b.Rot, f));
    if (GhostRacer* racer = PlayRacer.get()) {
      racer->Smoke(b.Smoke);
      racer->SetBrakeLight(b.BreakLight);
    }
    // One segment a frame at most, however long the frame.
    if (length <= elapsed + Time::deltaTime()) {
      // The step is decided ahead, with this frame's time, so elapsed can dip below 0, which
      // Clamp01 absorbs. With a segment of 0.10 s, elapsed at 0.09 and frames of 0.02 s, it
      // becomes -0.01 here and 0.01 once the next frame's time is added.
      elapsed -= length;
      ++PlayIdx;
      a = b;
      b = frame(PlayIdx);
      length = b.Dt();
    }
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
  // Run to the end: the car stops on its last frame rather than one segment short of it.
  if (isPlay && PlayIdx >= count - 1) PlaceOn(PlayList.back());
  if (GhostRacer* racer = PlayRacer.get()) {
    racer->Smoke(false);
    racer->SetBrakeLight(false);
  }
  StopPlay();
}

void RaceRecorder::EnableReplay() {
  if (!Enabled) return;
  PlayList = RecList;  // recording has stopped by now: a copy is the same run
  hasRec = true;
  Scores = RaceEnvironment::RaceScore;
  Name = MyPlayerPrefs::GetString(ProgressKeys::CurentName, "");
  if (const CarManager* car = CarManager::Instance) {
    CarId = car->Car_ID;
    WheelId = car->Wheel_ID;
    PaintId = car->Paint_ID;
  }
}

// Bars GetReady and PlayRec through hasRec, but leaves PlayList in memory and does not stop a
// playback under way.
void RaceRecorder::DisableReplay() {
  Scores = CarId = PaintId = WheelId = 0;
  Name.clear();
  hasRec = false;
}

void RaceRecorder::RePlay() {
  if (Enabled) StartSequence(GoReplay());
}

// The checks come before any change, so a refused replay leaves the race as it was. EnableReplay
// must precede GetReady, which needs hasRec and reads the ids and name, and filming comes last
// because it needs the played car.
Sequence RaceRecorder::GoReplay() {
  if (!Enabled) co_return;
  if (!GameGUI::Instance) {
    Log::Warning("replay: there is no race HUD; nothing to replay");
    co_return;
  }
  CarManager* car = CarManager::Instance;
  if (!car) {
    Log::Warning("replay: the race has no player's car to replay");
    co_return;
  }
  EnableReplay();
  HideRace();
  OpenViewer();
  GetReady(car->gameObject());
  FilmPlayedCar();
}

bool RaceRecorder::WatchRun() {
  if (!Enabled) return false;
  GameGUI* hud = GameGUI::Instance;
  GameObject* played = PlayObj.get();
  if (!hud || !played) {
    Log::Error(hud ? "replay: the run has no car to play on (is its car in the catalogue?)"
                   : "replay: the track has no race HUD to open the replay in");
    return false;
  }
  if (CarManager* car = CarManager::Instance; car && car->gameObject() != played) platform::Destroy(car->gameObject());
  LookSolid();  // alone on the track now, watched rather than raced against
  HideRace();
  OpenViewer();
  FilmPlayedCar();
  // Only the drone is heard (its own sound starts after this).
  for (AudioSource* s : FindObjectsOfType<AudioSource>()) s->volume = 0;
  return true;
}

void RaceRecorder::HideRace() {
  if (GameGUI* hud = GameGUI::Instance) {
    if (GameObject* controls = hud->ControlsCanvas.get()) controls->SetActive(false);
    hud->gameObject()->SetActive(false);  // the results panel, a child of the HUD, goes with it
  }
}

// A ghost must never pass for a second car on the track: it is seen through and not heard.
// Every renderer gets its own copies of its materials, so the player's car of the same model
// keeps its paint.
void RaceRecorder::LookLikeAGhost(GameObject* car) {
  for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) {
    for (Material* m : r->materials()) {
      if (!m) continue;
      faded_.push_back({Ref<Material>(m), m->blend, m->color.a, m->renderQueue});
      m->blend = Material::Blend::Transparent;
      // Scaled rather than set, so parts keep their relation: an alpha of 1 becomes 0.4 and one of
      // 0.5 becomes 0.2.
      m->color.a *= kGhostOpacity;
      m->renderQueue = std::max(m->renderQueue, 3000);
    }
  }
  for (AudioSource* s : car->GetComponentsInChildren<AudioSource>(true)) {
    s->Stop();
    s->mute = true;
  }
}

// Puts back the values LookLikeAGhost remembered, skipping materials that are gone. The list is
// then emptied, so a second call changes nothing. The ghost's muted sounds stay muted.
void RaceRecorder::LookSolid() {
  for (const Faded& f : faded_) {
    if (Material* m = f.material.get()) {
      m->blend = f.blend;
      m->color.a = f.alpha;
      m->renderQueue = f.renderQueue;
    }
  }
  faded_.clear();
}

// The member pointer lets one look-up serve both SmokePref and RePlayPref. What is found is
// written back to the field, so the template is loaded again only while the field is empty.
// Callers must expect null.
GameObject* RaceRecorder::Pref(Ref<GameObject> RaceRecorder::*field) {
  if (GameObject* tmpl = (this->*field).get()) return tmpl;
  GameObject* own = Resources::Load(kTemplate);
  const RaceRecorder* fresh = own ? own->GetComponent<RaceRecorder>() : nullptr;
  if (fresh && fresh != this) this->*field = fresh->*field;
  return (this->*field).get();
}

void RaceRecorder::OpenViewer() {
  GameObject* tmpl = Pref(&RaceRecorder::RePlayPref);
  if (!tmpl) {
    Log::Warning("replay: the recorder has no replay viewer template; the run plays without controls");
    return;
  }
  platform::Instantiate(tmpl)->set_name("ReplayViewer");
}

// With a drone, the race camera's pivot is hung on the drone's mount and the chase camera is
// switched off; without one, the chase camera is aimed at the played car. PlayObj or PlayRacer
// must be set first, or there is no target.
void RaceRecorder::FilmPlayedCar() {
  Transform* target = PlayRacer.get() ? PlayRacer->transform() : PlayObj.get() ? PlayObj->transform() : nullptr;
  ChaseCamera* chase = ChaseCamera::Current();
  if (!chase) chase = FindObjectOfType<ChaseCamera>();
  DroneCamera* drone = nullptr;
  if (GameObject* tmpl = Resources::Load(DroneCamera::kTemplate)) {
    GameObject* rig = platform::Instantiate(tmpl);
    drone = rig->GetComponentInChildren<DroneCamera>();
    if (!drone) {
      Log::Error("replay: the \"DroneCamera\" template has no drone camera on it");
      platform::Destroy(rig);
    }
  } else if (!g_noDroneLogged) {
    g_noDroneLogged = true;
    Log::Warning("replay: there is no \"DroneCamera\" template; the race camera follows the played car");
  }
  if (drone) {
    drone->Target = target;
    Transform* mount = drone->CameraPos.get() ? drone->CameraPos.get() : drone->transform();
    if (chase) {
      if (Transform* pivot = chase->pivot.get()) {
        pivot->SetParent(mount, false);
        pivot->SetLocalPosition({0, 0, 0});
        pivot->SetLocalRotation(Quaternion());
      }
      chase->set_enabled(false);
    }
  } else if (chase && target) {
    chase->target = target;
    chase->Snap();
  }
  if (Drift_Score* scorer = Drift_Score::Instance) scorer->set_enabled(false);
  BlockActivator::DeActivate();
}
