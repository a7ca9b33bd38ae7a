#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A connection to a hook; disconnects when it goes out of scope. Move-only. It may outlive
// the hook it was made on.
class THookConnection {
public:
  THookConnection() = default;
  explicit THookConnection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
  THookConnection(THookConnection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
  THookConnection& operator=(THookConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      m_disconnect = std::exchange(other.m_disconnect, {});
    }
    return *this;
  }
  THookConnection(const THookConnection&) = delete;
  THookConnection& operator=(const THookConnection&) = delete;
  ~THookConnection() { Disconnect(); }

  void Disconnect() {
    if (auto d = std::exchange(m_disconnect, {})) d();
  }
  bool Connected() const { return static_cast<bool>(m_disconnect); }

private:
  std::function<void()> m_disconnect;
};

// A list of callbacks fired in connection order. A callback that throws stops the firing and
// the exception reaches the caller of Fire: before-hooks abort their operation that way.
// Callbacks may connect or disconnect others while the hook fires: one connected meanwhile is
// first called on the next firing, one disconnected meanwhile is not called any more.
template <class... Args>
class THook {
public:
  THook() = default;
  THook(const THook&) = delete;
  THook& operator=(const THook&) = delete;

  [[nodiscard]] THookConnection Connect(std::function<void(Args...)> callback) {
    const int id = ++m_nextId;
    m_slots->push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(callback))});
    std::weak_ptr<Slots> weak = m_slots;
    return THookConnection([weak, id] {
      if (auto list = weak.lock()) std::erase_if(*list, [id](const Slot& slot) { return slot.id == id; });
    });
  }

  bool Empty() const { return m_slots->empty(); }

  void Fire(Args... args) const {
    if (m_slots->empty()) return;
    const Slots copy = *m_slots;
    for (const Slot& slot : copy) {
      const bool live = std::any_of(m_slots->begin(), m_slots->end(), [&](const Slot& s) { return s.id == slot.id; });
      if (live) (*slot.callback)(args...);
    }
  }

private:
  struct Slot {
    int id;
    std::shared_ptr<std::function<void(Args...)>> callback;
  };
  using Slots = std::vector<Slot>;
  std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
  int m_nextId = 0;
};
