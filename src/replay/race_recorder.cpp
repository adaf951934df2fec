#include "replay/race_recorder.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "garage/car_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/statics.h"
#include "platform/time.h"
#include "race/race_catalogue.h"
#include "replay/ghost_text.h"
#include "replay/replay_folder.h"

using namespace platform;

RaceRecorder::InstanceSlot RaceRecorder::Instance;
int RaceRecorder::Side = 1;

namespace {
RaceRecorder* g_current = nullptr;
bool g_missingTemplateLogged = false;  // say it once a run, not at every look-up
SA_STATIC_RESET(RaceRecorder, [] {
  g_current = nullptr;
  g_missingTemplateLogged = false;
  RaceRecorder::Side = 1;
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
