#pragma once
// The computed link the result window stands for, kept with the key of the inputs it was computed
// from and its own date. Whoever shows, prints, saves or exports it asks for it with the key of
// the inputs of now and gets it only while the two are equal: a result of other inputs (an
// edited box, a link file opened since, the path finder's pick against the boxes) is never taken
// for the link of now.
//
// The date of a result is the time of its run, or the date of the link file its inputs were
// opened from: a link file's date belongs to the link the file holds, and only that link's first
// completed run shows it.

#include "radiolink/LinkComputation.h"
#include "radiolink/LinkInput.h"
#include "startup/SettingsFile.h"

#include <optional>
#include <string>

namespace nebw {

// Everything a link run reads: the link as the computation takes it (both ends' names, positions
// and their texts, heights, typed elevations, gains and losses, frequency, power, polarisation)
// and the terrain folder its profile and knife edges are read from.
struct LinkResultKey {
    LinkInput input;
    std::string terrain;

    bool operator==(const LinkResultKey&) const = default;
};

// What the link's commands stand for now: the boxes of the link window, or the path finder's pick
// (its ends with the boxes' other values) while the result window shows a link picked there.
struct LinkInputsOfNow {
    const LinkParameters& boxes;
    const PathFinderLink* pick = nullptr;  // the pick while the result comes from the path finder
    std::string terrain;
};

// The key of the inputs of now, or the refusal naming the first box that holds no number or no
// coordinate (then no result is current).
struct LinkKeyReading {
    std::optional<LinkResultKey> Key;
    std::string Refusal;
};
LinkKeyReading LinkKeyOfNow(const LinkInputsOfNow& now);

// A date and time as the result window shows them.
struct LinkDate {
    std::string Date;  // "dd/mm/yyyy"
    std::string Time;  // "hh:mm:ss"

    bool operator==(const LinkDate&) const = default;
};

class LinkResults {
public:
    // The result kept while `now` is the key it was computed from; nullptr otherwise, and when
    // there is none. Valid until the next Keep.
    const LinkRunResult* Current(const std::optional<LinkResultKey>& now) const;

    // A link file was opened: its link (nothing when a box of it reads no number) keeps the file's
    // date for its first completed run. A file opened later replaces it.
    void Opened(std::optional<LinkResultKey> link, LinkDate fileDate);
    // The file's date while `link` is the link of the file opened last and has not completed a run
    // since.
    std::optional<LinkDate> OpenedDate(const LinkResultKey& link) const;
    // The clock of a run of `link` starting at `now`: the opened file's date for that file's link,
    // else now.
    LinkClock ClockFor(const LinkResultKey& link, const LinkDate& now) const;

    // After a run of `link`: a shown or zero-length run is kept (a refusal changes nothing). A
    // shown run of the opened file's link has used the file's date.
    void Keep(const LinkResultKey& link, LinkRunResult run);

private:
    struct Kept {
        LinkResultKey key;
        LinkRunResult run;
    };
    struct OpenedLink {
        LinkResultKey key;
        LinkDate date;
    };
    std::optional<Kept> kept_;
    std::optional<OpenedLink> opened_;
};

// The message of a command that takes the link shown while it is not the link of now.
std::string LinkResultOutOfDateMessage(const std::string& command);

}  // namespace nebw
