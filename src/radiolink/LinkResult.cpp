/*
 * Keeps the last completed link run with the inputs it was computed from, and hands it out only
 * while the inputs of now compare equal to them. A link file's date passes through three steps:
 * Opened stores it, ClockFor puts it on the clock of a run, and Keep drops it once that link's run
 * has been shown. For one run, ClockFor therefore has to come before Keep.
 */
#include "radiolink/LinkResult.h"

#include <utility>

namespace nebw {

LinkKeyReading LinkKeyOfNow(const LinkInputsOfNow& now) {
    // A pick's ends come from the pick; the boxes' positions are then not read.
    const bool boxEnds = now.pick == nullptr;
    // With a pick the number boxes are still checked, since frequency, power, gains and losses
    // come from them; a bad antenna height box refuses as well, although the pick replaces that
    // height.
    LinkInputReading boxes = ReadLinkInput(now.boxes, boxEnds, boxEnds);
    if (!boxes.Input) return {std::nullopt, std::move(boxes.Refusal)};
    LinkInput input = boxEnds ? std::move(*boxes.Input) : PathFinderLinkInput(*now.pick, *boxes.Input);
    return {LinkResultKey{std::move(input), now.terrain}, {}};
}

const LinkRunResult* LinkResults::Current(const std::optional<LinkResultKey>& now) const {
    // The key compares names and coordinate texts as well as numbers, so a changed site name alone
    // makes the kept run no longer current.
    if (!kept_ || !now || !(kept_->key == *now)) return nullptr;
    return &kept_->run;
}

void LinkResults::Opened(std::optional<LinkResultKey> link, LinkDate fileDate) {
    if (!link) {
        opened_.reset();
        return;
    }
    opened_ = OpenedLink{std::move(*link), std::move(fileDate)};
}

std::optional<LinkDate> LinkResults::OpenedDate(const LinkResultKey& link) const {
    if (!opened_ || !(opened_->key == link)) return std::nullopt;
    return opened_->date;
}

LinkClock LinkResults::ClockFor(const LinkResultKey& link, const LinkDate& now) const {
    LinkClock clock;
    clock.NowDate = now.Date;
    clock.NowTime = now.Time;
    // The date is looked up but not used up here, so a run that ends refused or with no length
    // leaves it for the next one.
    if (const std::optional<LinkDate> file = OpenedDate(link)) {
        clock.LinkDateFromFile = true;
        clock.FileDate = file->Date;
        clock.FileTime = file->Time;
    }
    return clock;
}

void LinkResults::Keep(const LinkResultKey& link, LinkRunResult run) {
    if (run.End == LinkRunEnd::Refused) return;
    // Only a run that shows its link has been that link's own run; one of no length shows nothing.
    if (run.End == LinkRunEnd::Shown && OpenedDate(link)) opened_.reset();
    kept_ = Kept{link, std::move(run)};
}

std::string LinkResultOutOfDateMessage(const std::string& command) {
    return "The Radio Link result shown was not computed from the link parameters of now.\nRun Study again, then " +
           command + ".";
}

}  // namespace nebw
