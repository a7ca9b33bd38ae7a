/*
 * Supplies the schedule listing's title, columns and loader to TQrIdListing. For a given id the
 * loader reads one schedule and turns it into three column texts plus one line per event.
 */
#include "shell/forms/ScheduleQr.h"

#include "shell/ScheduleUnit.h"

namespace {

// The listing shows these fixed words, whatever the language of the system.
QString TrueFalse(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

TQrSchedule::TQrSchedule(const QStringList& scheduleIds)
    : TQrIdListing(QStringLiteral("QrSchedule"), QStringLiteral("Schedule Listing"),
                   {{QStringLiteral("SchedId"), QStringLiteral("Schedule Id"), 0, 150},
                    {QStringLiteral("AutoExport"), QStringLiteral("Auto Export"), 156, 72},
                    {QStringLiteral("AutoReport"), QStringLiteral("Auto Report"), 232, 72}},
                   {QStringLiteral("Events"), QStringLiteral("Events"), 310, 410}, 31, scheduleIds,
                   [](const QString& id) -> std::optional<TItem> {
                     std::unique_ptr<tSchedule> schedule = LoadSchedule(id);
                     // An id that yields no schedule gives no item, which keeps the pointer from
                     // being used below.
                     if (!schedule) return std::nullopt;
                     TItem item{{schedule->ScheduleId, TrueFalse(schedule->AutoExport),
                                 TrueFalse(schedule->AutoReport)},
                                {}};
                     // Events count from 1, so the loop includes EventCount(): three events are
                     // read as 1, 2 and 3, and none leaves the lines empty.
                     for (int i = 1; i <= schedule->EventCount(); ++i) item.lines << schedule->Event(i)->ListLine();
                     return item;
                   }) {}
