/*
 * Exercises the tree that install objects form: where a member stands among its siblings, how a
 * loaded script is put together, how Process walks down and tells listeners, and what is left
 * after a refused move or a freed object. Small subclasses change the registered type or the class
 * name, since these decide a member's place. Objects made by script.Make belong to the script, so
 * references to them hold until Free or the script's end.
 */
#include <gtest/gtest.h>

#include "installer/InstallContainer.h"
#include "installer/InstallScript.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// Plain members of each registered type, and a stand-in for the engine's component.
class TTestGroup : public TInstallObject {
public:
  TTestGroup(TInstallScript& script, const QString& name) : TInstallObject(script, name) { SetInstallable(true); }
  int RegisteredType() const override { return RegisteredTypes::kFileContainer; }
  QString ClassName() const override { return QStringLiteral("TTestGroup"); }
  QStringList* log = nullptr;

protected:
  // Logs first and then lets the base do its work; without that call the override would replace
  // the base's step instead of adding to it.
  void InstallObjects() override {
    if (log) *log << Name();
    TInstallObject::InstallObjects();
  }
};
class TTestFile : public TTestGroup {
public:
  using TTestGroup::TTestGroup;
  int RegisteredType() const override { return RegisteredTypes::kInstallFile; }
};
class TTestEngine : public TTestGroup {
public:
  using TTestGroup::TTestGroup;
  QString ClassName() const override { return QStringLiteral("TInstallBDE"); }
};

// Writes name and order for each member as they stand, so A at 0 and B at 1 give "A0 B1".
QString Names(const TInstallContainer& c) {
  QStringList names;
  for (int i = 0; i < c.MemberCount(); ++i) names << c.Members(i)->Name() + QString::number(c.Members(i)->Order());
  return names.join(u' ');
}

}  // namespace

TEST(InstallContainer, MembersStandByRegisteredTypeThenOrder) {
  TInstallScript script;
  auto& root = script.Make<TTestGroup>("root");
  auto& a = script.Make<TTestFile>("A");
  auto& b = script.Make<TTestFile>("B");
  auto& c = script.Make<TTestFile>("C");
  a.SetContainer(&root);
  b.SetContainer(&root);
  c.SetContainer(&root);
  EXPECT_EQ(Names(root), "A0 B1 C2");
  c.SetOrder(0);
  EXPECT_EQ(Names(root), "C0 A1 B2");
  c.SetOrder(2);  // back to A B C
  // An order past the end is brought back to the last place, which is 2 among three files.
  a.SetOrder(5);
  EXPECT_EQ(Names(root), "B0 C1 A2");

  // A group (1000) added after the files goes before them; the engine's component before everything.
  auto& group = script.Make<TTestGroup>("G");
  group.SetContainer(&root);
  EXPECT_EQ(Names(root), "G0 B0 C1 A2");
  auto& engine = script.Make<TTestEngine>("E");
  engine.SetContainer(&root);
  // E has the same registered type as G and joined later, so it is the class name TInstallBDE that
  // puts it first.
  EXPECT_EQ(root.Members(0), &engine);
  EXPECT_THROW(root.Members(9), IEInstallContainer);
  EXPECT_EQ(root.CompCount<TTestFile>(), 3);
  // Comp counts only members of the type asked for: the files stand as B, C, A, so index 1 is C
  // and index 3 is past the last.
  EXPECT_EQ(root.Comp<TTestFile>(1), &c);
  EXPECT_THROW(root.Comp<TTestFile>(3), IEInstallContainer);
}

TEST(InstallContainer, ALoadedScriptJoinsByStoredOrder) {
  TInstallScript script;
  auto& group = script.Make<TTestGroup>("group");
  auto& one = script.Make<TTestFile>("one");
  auto& zero = script.Make<TTestFile>("zero");
  auto& loose = script.Make<TTestFile>("loose");
  script.BeginLoading();
  one.SetOrder(1);
  // While loading, SetContainer does not yet add a member; EndLoading does, by stored order. "one"
  // is attached before "zero" here, so the order of the calls cannot give the right result by
  // chance.
  one.SetContainer(&group);
  zero.SetOrder(0);
  zero.SetContainer(&group);
  loose.SetContainer(&group);
  EXPECT_EQ(group.MemberCount(), 0);
  script.EndLoading();
  // "loose" was given no order, so it goes last and keeps -1.
  EXPECT_EQ(Names(group), "zero0 one1 loose-1");
  QStringList log;
  zero.log = one.log = loose.log = &log;
  group.Process();
  EXPECT_EQ(log, (QStringList{"zero", "one", "loose"}));
}

TEST(InstallContainer, ACycleIsRefusedAndLeavesTheTreeAsItWas) {
  TInstallScript script;
  auto& top = script.Make<TTestGroup>("top");
  auto& middle = script.Make<TTestGroup>("middle");
  auto& leaf = script.Make<TTestGroup>("leaf");
  middle.SetContainer(&top);
  leaf.SetContainer(&middle);
  for (TInstallContainer* below : {static_cast<TInstallContainer*>(&middle), static_cast<TInstallContainer*>(&leaf)}) {
    try {
      // Refused for the direct child and for the one two levels down, so looking at the immediate
      // parent alone would not be enough.
      static_cast<TInstallObject&>(top).SetContainer(below);
      FAIL() << "a cycle was made";
    } catch (const IEInstallContainer& e) {
      EXPECT_EQ(e.Message(), "Circular reference");
    }
  }
  EXPECT_EQ(top.Container(), nullptr);
  EXPECT_EQ(Names(top), "middle0");
  EXPECT_THROW(top.AddObject(nullptr), IEInstallContainer);
  EXPECT_THROW(TInstallContainer(script, "bare").RegisteredType(), IEInstallContainer);
}

// itAlways and the other types exclude each other, and the set held before decides which gives
// way: a newly added itAlways drops the rest, while a type added to itAlways drops itAlways. An
// empty set given over itAlways leaves itAlways.
TEST(InstallContainer, InstallTypesKeepAlwaysApart) {
  struct TCase {
    TInstallTypeSet before, given, after;
  };
  using enum TInstallType;
  const TCase kCases[] = {
      {{itAlways}, {itFull, itAlways}, {itFull}},
      {{itAlways}, {}, {itAlways}},
      {{itFull}, {itAlways}, {itAlways}},
      {{itFull}, {itFull, itCompact}, {itFull, itCompact}},
      {{itFull}, {itAlways, itCompact}, {itAlways}},
  };
  TInstallScript script;
  for (const TCase& c : kCases) {
    TTestGroup object(script, "o");
    object.SetInstallTypes(c.before);
    object.SetInstallTypes(c.given);
    EXPECT_EQ(object.InstallTypes().Bits(), c.after.Bits()) << int(c.given.Bits());
  }
}

// What a listener hears of its container's Process, and what an object skipped by its type or by Include raises.
TEST(InstallContainer, ProcessRaisesItsEventsAndSkipsWhatWillNotInstall) {
  TInstallScript script;
  auto& group = script.Make<TTestGroup>("group");
  auto& file = script.Make<TTestFile>("file");
  auto& listener = script.Make<TGrabCall>("listener");
  auto& outer = script.Make<TGrabCall>("outer");
  auto& top = script.Make<TTestGroup>("top");
  group.SetContainer(&top);
  outer.SetContainer(&top);
  file.SetContainer(&group);
  listener.SetContainer(&group);
  QStringList heard;
  listener.OnCall = [&](TInstallContainer* c, int call, TEventParameter*) { heard << c->Name() + u' ' + QString::number(call); };
  outer.OnCall = [&](TInstallContainer* c, int call, TEventParameter*) { heard << u'*' + c->Name() + u' ' + QString::number(call); };
  QStringList notes;
  group.OnBeforeProcess = [&](TInstallContainer&) { notes << "before"; };
  group.OnAfterProcess = [&](TInstallContainer&) { notes << "after"; };

  top.Process();
  // Each listener hears only the container it stands in.
  EXPECT_EQ(heard, (QStringList{"*top -990", "*top -999", "group -990", "group -999", "group -989", "*top -989"}));
  EXPECT_TRUE(file.Processed);
  EXPECT_EQ(notes, (QStringList{"before", "after"}));

  heard.clear();
  notes.clear();
  group.SetInstallTypes({TInstallType::itFull});
  // The current type is set on the root and applies to the group below it, which allows only
  // itFull and is skipped. Its -999 call has gone out by then.
  top.SetCurrentInstallType(TInstallType::itCompact);
  group.Processed = file.Processed = false;
  group.Process();
  EXPECT_EQ(heard, (QStringList{"group -990", "group -999"}));
  EXPECT_EQ(notes, QStringList{"before"});
  EXPECT_FALSE(file.Processed);

  heard.clear();
  notes.clear();
  // Include is looked at earlier than the type, so only the -990 call and OnBeforeProcess are
  // still raised.
  group.Include = false;
  group.Process();
  EXPECT_EQ(heard, QStringList{"group -990"});
  EXPECT_EQ(notes, QStringList{"before"});

  // A silent abort from a handler skips the object quietly.
  group.Include = true;
  group.SetInstallTypes({TInstallType::itAlways});
  group.OnBeforeProcess = [](TInstallContainer&) { throw EAbort(); };
  EXPECT_NO_THROW(group.Process());
  EXPECT_FALSE(file.Processed);
}

TEST(InstallContainer, AFreedObjectLeavesEveryReferenceToIt) {
  TInstallScript script;
  auto& top = script.Make<TTestGroup>("top");
  auto& group = script.Make<TTestGroup>("group");
  auto& file = script.Make<TTestFile>("file");
  group.SetContainer(&top);
  file.SetContainer(&group);
  // Freeing a container does not free its members: file stays with the script, now without a
  // container. The group reference is dead from here on.
  script.Free(&group);
  EXPECT_EQ(top.MemberCount(), 0);
  EXPECT_EQ(file.Container(), nullptr);
  EXPECT_EQ(script.Containers().size(), 2);
}
