/*
 * Runs the closing scene as a chain of sequences, with state_ recording the stage reached. Reset
 * prepares the scene objects; StartEnding then switches the camera on and launches walk, which
 * carries the player to KissPos and either asks BeautyEnding for a verdict or shows the choice
 * panel. EndingByChoice poses the couple and starts closingZoom, whose last step completes the
 * level through the game manager. ForceEnd goes back to walk with a top score. Scene references
 * may be unset, so the helpers skip null objects and animators.
 */
#include "endings/kiss_ending.h"

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "game_flow/sound_manager.h"
#include "pickups/pickable_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/animator.h"
#include "platform/scene/camera_rig.h"
#include "platform/scene/tween.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"
#include "services/analytics/analytics_manager.h"

namespace game {

using namespace platform;

namespace {

using LevelType = LevelProperties::LevelType;

void show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

template <class T>
GameObject* objectOf(const Ref<T>& component) {
  return component ? component->gameObject() : nullptr;
}

void trigger(Animator* animator, const char* name) {
  if (animator) animator->SetTrigger(name);
}

PlayerMovement* thePlayer() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Player.get() : nullptr;
}

// With no manager or no current level this answers DressUp, so walk then goes on to the score
// check rather than straight to the choice panel.
LevelType levelType() {
  GameManager* manager = GameManager::Instance();
  LevelProperties* level = manager ? manager->CurrentLevel() : nullptr;
  return level ? level->_LevelType : LevelType::DressUp;
}

}  // namespace

void KissEnding::Reflect(FieldVisitor& v) {
  v("EndingCam", EndingCam);
  v("tableCam", tableCam);
  v("Curve", Curve);
  v("ChoiceEnding", ChoiceEnding);
  v("FlowerInHand", FlowerInHand);
  v("Boy", Boy);
  v("KissPos", KissPos);
  v("BoyPuroposePos", BoyPuroposePos);
  v("table", table);
  v("BoyDate", BoyDate);
  v("GirlDate", GirlDate);
  v("fianlPos", fianlPos);
  v("finalScale", finalScale);
  v("finalRot", finalRot);
}

void KissEnding::Reset() {
  state_ = "idle";
  verdict_.clear();
  choice_.clear();
  show(objectOf(tableCam), false);
  show(FlowerInHand.get(), false);
  show(ChoiceEnding.get(), false);
  show(table.get(), false);
  if (levelType() == LevelType::GroomMakeover) {
    // The groom dressed along the track takes the scene groom's place at the end.
    show(objectOf(EndingCam), false);
    // The pose is copied before the scene groom is hidden: StartEnding later tweens the dressed
    // groom to these three values.
    if (Boy) {
      Transform* groom = Boy->transform();
      fianlPos = groom->position();
      finalScale = groom->localScale();
      finalRot = groom->rotation();
      show(Boy->gameObject(), false);
    }
  }
}

float KissEnding::distanceToKissPos() const {
  PlayerMovement* player = thePlayer();
  if (!player || !KissPos) return 0;
  return math::Distance(player->transform()->position(), KissPos->position());
}

void KissEnding::StartEnding(bool usegroom) {
  show(objectOf(EndingCam), true);
  StartSequence(walk(distanceToKissPos()));
  if (!usegroom) return;
  PickableManager* pickables = PickableManager::Instance();
  Animator* dressed = pickables && pickables->Groom ? pickables->Groom->GetComponent<Animator>() : nullptr;
  if (!dressed) return;
  // From here on Boy is the dressed groom, so the triggers, tweens and hearts in EndingByChoice go
  // to him. His one-second tweens run beside the bride's walk.
  Boy = dressed;
  Transform* groom = dressed->transform();
  Tween::Move(groom, fianlPos, 1);
  Tween::Rotate(groom, finalRot, 1);
  Tween::Scale(groom, finalScale, 1);
}

Sequence KissEnding::walk(float distance) {
  state_ = "walking";
  PlayerMovement* player = thePlayer();
  if (!player) co_return;
  // A kinematic body is not moved by forces or gravity, so physics does not pull against the tween
  // below.
  if (player->rigidbody) player->rigidbody->isKinematic = true;
  // The bride walks two units a second.
  const float seconds = distance * 0.5f;
  // Tweens and wait share one length, so the verdict comes as she arrives: 6 units away gives 3
  // seconds.
  if (KissPos) {
    Tween::Move(player->transform(), KissPos->position(), seconds);
    Tween::Rotate(player->transform(), KissPos->rotation(), seconds);
  }
  co_await WaitForSeconds(seconds);
  player->trigger("Idle");
  if (levelType() == LevelType::DressUp) {
    BeautyEnding();
  } else {
    verdict_ = "accepted";
    state_ = "choosing";
    show(ChoiceEnding.get(), true);
  }
}

void KissEnding::BeautyEnding() {
  PlayerMovement* player = thePlayer();
  // A missing player or PlayerRef scores 0 and is rejected. The comparison is strict, so a score
  // of exactly 0.7f is rejected too.
  const float score = player && player->PlayerRef ? player->PlayerRef->BeautyScore : 0.0f;
  if (score > 0.7f) {
    verdict_ = "accepted";
    state_ = "choosing";
    show(ChoiceEnding.get(), true);
    return;
  }
  verdict_ = "rejected";
  state_ = "rejected";
  if (player) player->trigger("Rejected");
  trigger(Boy.get(), "Reject");
  GameManager* manager = GameManager::Instance();
  if (ParticleManager* particles = ParticleManager::Instance(); particles && manager) {
    particles->spawnParticles(ParticleType::AngryEmoji, Vec3(0), Vec3(0), manager->transform());
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Fail, 1);
  // The manager is looked up again when the delay ends, since it may be gone by then.
  StartSequence(GameManager::Delay(
      [] {
        if (GameManager* gm = GameManager::Instance()) gm->LvlFail("Kiss Anyway", "TAKE REVENGE");
      },
      3));
}

// Texts are matched exactly, capitals included. The branches set the pose; the hearts (when Boy is
// set), the zoom, the hiding of the panel and the analytics event follow whichever text came in.
void KissEnding::EndingByChoice(const std::string& choice) {
  choice_ = choice;
  state_ = "celebrating";
  PlayerMovement* player = thePlayer();
  Animator* boy = Boy.get();
  if (choice == "Dance") {
    if (player) player->trigger("Dance");
    trigger(boy, "Dance");
  } else if (choice == "Kiss") {
    if (player) player->trigger("Kiss");
    trigger(boy, "Kiss");
    StartSequence(GameManager::Delay(
        [] {
          if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Kiss, 1);
        },
        0.5f));
  } else if (choice == "Purpose") {
    if (player) player->trigger("Purpose");
    trigger(boy, "Purpose");
    show(FlowerInHand.get(), true);
    if (boy && BoyPuroposePos) {
      Tween::Move(boy->transform(), BoyPuroposePos->position(), 0.5f);
      Tween::Rotate(boy->transform(), BoyPuroposePos->rotation(), 0.5f);
    }
  } else if (choice == "Date") {
    show(table.get(), true);
    show(objectOf(tableCam), true);
    if (player) player->trigger("Date");
    trigger(boy, "Date");
    if (boy && BoyDate) {
      Tween::Move(boy->transform(), BoyDate->position(), 0.5f);
      Tween::Rotate(boy->transform(), BoyDate->rotation(), 0.5f);
    }
    if (player && GirlDate) {
      Tween::Move(player->transform(), GirlDate->position(), 0.5f);
      Tween::Rotate(player->transform(), GirlDate->rotation(), 0.5f);
    }
  }
  if (ParticleManager* particles = ParticleManager::Instance(); particles && boy) {
    particles->spawnParticles(ParticleType::heart, boy->transform()->position() + 1.8f * math::kUp, Vec3(0),
                              transform());
  }
  StartSequence(closingZoom());
  show(ChoiceEnding.get(), false);
  // The level number is sent one higher than VisibleLevelId: 4 goes out as LVL_5.
  AnalyticsManager::SendCustomEvent(AnalyticsType::GameData,
                                    {"LVL_" + std::to_string(GameData::VisibleLevelId() + 1), "Endings", choice});
}

// Adding a third of the frame time makes each pass last about 3 seconds, so with the final wait
// the level completes some 7 seconds after the choice. The field of view is blended between 60 and
// 30 and back again, shaped by Curve.
Sequence KissEnding::closingZoom() {
  auto zoom = [this](float from, float to, float t) {
    if (EndingCam) EndingCam->m_Lens.FieldOfView = math::Lerp(from, to, Curve.Evaluate(t));
  };
  float t = 0;
  while (t <= 1) {
    // The step comes before the zoom, so the last value may pass 1: from 0.99 a step of 0.02
    // evaluates Curve at 1.01.
    t += Time::deltaTime() / 3;
    zoom(60, 30, t);
    co_await NextFrame();
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Complete, 1);
  t = 0;
  while (t <= 1) {
    t += Time::deltaTime() / 3;
    zoom(30, 60, t);
    co_await NextFrame();
  }
  co_await WaitForSeconds(1);
  state_ = "completed";
  if (GameManager* manager = GameManager::Instance()) manager->ForceComplete();
}

// A score of 1 passes the 0.7 test, so on dress-up levels BeautyEnding now offers the choice. The
// distance is measured afresh; a bride already at KissPos has almost no walk left.
void KissEnding::ForceEnd() {
  PlayerMovement* player = thePlayer();
  if (player && player->PlayerRef) player->PlayerRef->BeautyScore = 1;
  StartSequence(walk(distanceToKissPos()));
}

KissEnding* SceneKissEnding() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Ending4.get() : nullptr;
}

AISLE_REGISTER_COMPONENT(KissEnding)
AISLE_SCENE_METHOD_TEXT(KissEnding, EndingByChoice)

}  // namespace game
