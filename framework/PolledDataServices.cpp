/*
 * Holds the polled-data module and the current services for the whole program. The module is owned
 * here and built on demand, by the factory if one is set; the services are only pointed to, with a
 * default object standing in when none are set.
 */
#include "framework/PolledDataServices.h"

#include "platform/db/Table.h"

bool ZeroSkip = false;

namespace {

struct TModuleState {
  std::unique_ptr<TdmAllPolls> module;
  std::function<std::unique_ptr<TdmAllPolls>()> factory;
};

TModuleState& Module() {
  static TModuleState state;
  return state;
}

TPolledDataServices* g_services = nullptr;

}  // namespace

TdmAllPolls::~TdmAllPolls() = default;

void TdmAllPolls::SetAllPollsTable(std::unique_ptr<TTable> table) {
  m_tblAllPolls = std::move(table);
  if (m_tblAllPolls) TableSet(*m_tblAllPolls);
}

TdmAllPolls* dmAllPolls() {
  return Module().module.get();
}

TdmAllPolls& EnsureAllPollsModule() {
  TModuleState& state = Module();
  // A factory set while a module exists takes effect only after FreeAllPollsModule, and it must
  // not return null.
  if (!state.module) state.module = state.factory ? state.factory() : std::make_unique<TdmAllPolls>();
  return *state.module;
}

void SetAllPollsModuleFactory(std::function<std::unique_ptr<TdmAllPolls>()> factory) {
  Module().factory = std::move(factory);
}

void FreeAllPollsModule() {
  Module().module.reset();
}

TPolledDataServices& CurrentPolledDataServices() {
  static TPolledDataServices base;
  return g_services ? *g_services : base;
}

TPolledDataServices* SetCurrentPolledDataServices(TPolledDataServices* services) {
  // The former pointer goes back to the caller, who can restore it later; null brings back the
  // default.
  TPolledDataServices* previous = g_services;
  g_services = services;
  return previous;
}
