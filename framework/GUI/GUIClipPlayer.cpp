/*
 * Plays one clip at a time: Play poses the first frame and resets the clock, and Update advances
 * it until the clip's length, then drops the clip.
 */
#include "framework/GUI/GUIClipPlayer.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace Korvalkit::GUI {

void GUIClipPlayer::AddClip(AnimationClipPtr c, const std::string& clipName) {
    // A null clip never replaces an existing one.
    if (c) clips_[clipName] = std::move(c);
}

AnimationClipPtr GUIClipPlayer::GetClip(const std::string& clipName) const {
    auto it = clips_.find(clipName);
    return it == clips_.end() ? nullptr : it->second;
}

bool GUIClipPlayer::Play(const std::string& clipName) {
    AnimationClipPtr c = GetClip(clipName);
    if (!c) {
        engine::Debug::LogWarning("[GUIClipPlayer] no clip named " + clipName);
        return false;
    }
    playing_ = c;
    time_ = 0;
    if (playing_->sample) playing_->sample(gameObject(), 0.f);
    return true;
}

void GUIClipPlayer::Update() {
    if (!playing_) return;
    time_ += engine::Time::deltaTime();
    // Clamped so the end pose is reached: length 0.5 with time_ at 0.52 samples 0.5.
    float t = time_ < playing_->length ? time_ : playing_->length;
    if (playing_->sample) playing_->sample(gameObject(), t);
    if (time_ >= playing_->length) playing_.reset();
}

} // namespace Korvalkit::GUI
