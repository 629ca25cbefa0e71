#include "engine/services/AnalyticsCapture.h"

#include "engine/services/Analytics.h"

namespace engine {

AnalyticsCapture::AnalyticsCapture() : outer_(Analytics::InnermostCapture()) {
    Analytics::InnermostCapture() = this;
}

AnalyticsCapture::~AnalyticsCapture() {
    // Captures usually end innermost first, but one kept in an optional or a member can end while
    // a later one lives on; it is unlinked where it stands so that no link, and no report, is left
    // pointing at it.
    for (AnalyticsCapture** link = &Analytics::InnermostCapture(); *link != nullptr;
         link = &(*link)->outer_) {
        if (*link == this) {
            *link = outer_;
            return;
        }
    }
}

}  // namespace engine
