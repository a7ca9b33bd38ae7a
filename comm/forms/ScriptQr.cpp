/*
 * Supplies the listing's headings and a function that turns one script id into its item;
 * TQrIdListing does the rest.
 */
#include "comm/forms/ScriptQr.h"

#include "comm/ActnUnit.h"
#include "comm/ScrptUnit.h"

// The function keeps its own copy of machineId, so it doesn't depend on the caller's string.
TQrScript::TQrScript(const QStringList& scriptIds, const QString& machineId)
    : TQrIdListing(QStringLiteral("QrScript"), QStringLiteral("Script Listing"),
                   {{QStringLiteral("ScriptId"), QStringLiteral("Script Id"), 0, 200}},
                   {QStringLiteral("Actions"), QStringLiteral("Actions"), 210, 500}, 32, scriptIds,
                   [machineId](const QString& id) -> std::optional<TItem> {
                     std::unique_ptr<tScrpt> script;
                     try {
                       script = LoadScrptFor(id, machineId);
                     } catch (const EScrptDamaged&) {
                       // The list names it; there is nothing to list of it.
                     }
                     // A damaged script ends up here as well, with script still null.
                     if (!script) return std::nullopt;
                     TItem item{{script->ScrptID}, {}};
                     // Actions are numbered from 1, so ActionCount itself is included.
                     for (int i = 1; i <= script->ActionCount(); ++i) item.lines << script->Action(i)->DispTitle();
                     return item;
                   }) {}
