#include "gui/PedalView.h"

#include "gui/common/NewsNotice.h"

void PedalView::updateNewsTape()
{
    // A copy of the record, taken under the feed's own lock.
    const auto feed = siteFeed != nullptr ? siteFeed->getFeed() : marlek::SiteFeed::defaultFeed();
    const auto notice = marlek::gui::newsNoticeFor (feed);
    newsTape.setNews (notice.text, notice.link);
}
