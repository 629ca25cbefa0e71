#include "engine/services/AnalyticsCapture.h"

#include "engine/services/Analytics.h"

namespace engine {

AnalyticsCapture::AnalyticsCapture() : outer_(Analytics::Shared().capture_) {
    Analytics::Shared().capture_ = this;
}

AnalyticsCapture::~AnalyticsCapture() {
    Analytics::Shared().capture_ = outer_;
}

}  // namespace engine
