#include "replay/race_recorder.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "garage/game_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "platform/vehicle/skidmarks.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"
#include "race/race_catalogue.h"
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
SA_STATIC_RESET(RaceRecorder, [] {
  g_current = nullptr;
  g_missingTemplateLogged = false;
  RaceRecorder::Side = 1;
  RaceRecorder::OnPlayStop.Clear();
});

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
  if (g_current == this) g_current = nullptr;
  if (GameObject* car = PlayObj.get()) platform::Destroy(car);
}

void RaceRecorder::Destroy() {
  if (g_current) platform::Destroy(g_current->gameObject());
}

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
    if (t >= RecDeltaTime) {
      // The surplus is not carried over; dt holds the real gap.
      RecList.push_back(FrameOf(*car, t, car->Smoke(), car->Light()));
      t = 0;
    }
  }
  isRec = false;
}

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
  if (SaveRecord(RecList, path).empty()) return "";
  ReplayFolder::Prune(folder, ReplayFolder::kKept);
  Log::Info(Str("race recorder: kept the run (", RecList.size(), " frames) as ", path));
  return path;
}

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
  // Handed over a slice at a time so that a long run never holds up one frame for long.
  PlayList.clear();
  PlayList.reserve(record.frames.size());
  float pausedAt = Time::realtimeSinceStartup();
  for (const RecPos& frame : record.frames) {
    PlayList.push_back(frame);
    if (Time::realtimeSinceStartup() - pausedAt > 0.1f) {
      co_await NextFrame();
      pausedAt = Time::realtimeSinceStartup();
    }
  }
  hasRec = true;
}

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
}

void RaceRecorder::GetReady(GameObject* car) {
  if (!HasRec() || !car) return;
  if (GameObject* old = PlayObj.get(); old && old != car) platform::Destroy(old);
  PlayObj = car;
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
  for (auto* wc : car->GetComponentsInChildren<WheelCollider>(true)) DestroyImmediate(wc);
  for (auto* rb : car->GetComponentsInChildren<Rigidbody>(true)) DestroyImmediate(rb);
  for (auto* c : car->GetComponentsInChildren<Collider>(true)) DestroyImmediate(c);
  std::vector<GameObject*> dropped;
  for (Transform* child : root->children())
    if (child->gameObject()->name() == "Exhausts" || child->gameObject()->name() == "Wheel Colliders")
      dropped.push_back(child->gameObject());
  for (GameObject* g : dropped) DestroyImmediate(g);
  Skidmarks::ClearAll();
  if (GameObject* smokeTmpl = SmokePref.get()) {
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

void RaceRecorder::StopPlay() {
  if (!isPlay) return;
  isPlay = false;
  OnPlayStop.Raise();
}

void RaceRecorder::PlaceOn(const RecPos& frame) {
  if (GameObject* car = PlayObj.get()) car->transform()->SetPositionAndRotation(frame.Pos, frame.Rot);
}

void RaceRecorder::VideoPos(int idx) {
  if (!Enabled || PlayList.empty()) return;
  PlayIdx = Mathf::Clamp(idx, 0, static_cast<int>(PlayList.size()) - 1);
  PlaceOn(PlayList[static_cast<std::size_t>(PlayIdx)]);
  if (isPlay) {
    if (GhostRacer* racer = PlayRacer.get()) racer->ClearSmoke();
    // Only the playback starts again: a run being recorded meanwhile goes on.
    if (playing_) StopSequence(playing_);
    playing_ = StartSequence(PlayBack());
  }
}

float RaceRecorder::VideoProgress() const {
  if (PlayList.empty()) return 0;
  return static_cast<float>(PlayIdx) / static_cast<float>(PlayList.size());
}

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
