#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/lxBase.h"
#include "engine/lxConst.h"
#include "lxBaseFixtures.h"

namespace lexhound::test {
namespace {

using S = TEngineState;

// An engine wired to all four attachments, each logging its notices into one log.
struct Wired {
  Log log;
  CollectingEngine engine;
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(engine, &log);
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(engine, &log);
  RecordingBits* bits = MakeOwned<RecordingBits>(engine, &log);
  MapCache* cache = MakeOwned<MapCache>(engine, &log);
  std::vector<TEngineStates> changes;

  Wired() {
    engine.SetTextLink(text);
    engine.SetWordsLink(words);
    engine.SetBits(bits);
    engine.SetCache(cache);
    engine.OnStateChange = [this](TObject*, TEngineStates s) { changes.push_back(s); };
    // Everyone hears of reading except the text link.
    words->SetStateMask(words->StateMask() + S::esReading);
    bits->SetStateMask(bits->StateMask() + S::esReading);
    cache->SetStateMask(cache->StateMask() + S::esReading);
  }
};

TEST(EngineState, EnteringAndLeavingAnnounceInOrderFilteredByMasks) {
  Wired w;
  w.engine.SetState({S::esMake, S::esReading});
  EXPECT_EQ(w.log, (Log{"words.Before.esMake", "text.Before.esMake", "bits.Before.esMake", "cache.Before.esMake",
                        "words.Before.esReading", "bits.Before.esReading", "cache.Before.esReading"}));
  EXPECT_EQ(w.engine.State(), (TEngineStates{S::esMake, S::esReading}));

  w.log.clear();
  w.engine.SetState({});
  EXPECT_EQ(w.log, (Log{"cache.After.esMake", "bits.After.esMake", "words.After.esMake", "text.After.esMake",
                        "cache.After.esReading", "bits.After.esReading", "words.After.esReading"}));
  EXPECT_EQ(w.changes, (std::vector<TEngineStates>{{S::esMake, S::esReading}, {}}));
}

TEST(EngineState, SwappingStatesAnnouncesEnteredBeforeLeft) {
  Wired w;
  w.engine.SetState({S::esMake, S::esReading});
  w.log.clear();
  w.engine.SetState({S::esMake, S::esWriting});
  // Nobody but the engine hears of esWriting in this wiring.
  EXPECT_EQ(w.log, (Log{"cache.After.esReading", "bits.After.esReading", "words.After.esReading"}));
  w.words->SetStateMask(w.words->StateMask() + S::esWriting);
  w.log.clear();
  w.engine.SetState({S::esMake, S::esReading});
  EXPECT_EQ(w.log, (Log{"words.Before.esReading", "bits.Before.esReading", "cache.Before.esReading",
                        "words.After.esWriting"}));
}

TEST(EngineState, UnchangedStateDoesNothing) {
  Wired w;
  w.engine.SetState({});
  EXPECT_TRUE(w.log.empty());
  EXPECT_TRUE(w.changes.empty());
  w.engine.SetState({S::esSearch});
  w.log.clear();
  w.changes.clear();
  w.engine.SetState({S::esSearch});
  EXPECT_TRUE(w.log.empty());
  EXPECT_TRUE(w.changes.empty());
}

TEST(EngineState, StatesOutsideTheEnginesMaskAreNotAnnounced) {
  Wired w;
  w.words->SetStateMask(w.words->StateMask() + S::esScanning);
  w.engine.SetState({S::esScanning});
  EXPECT_TRUE(w.log.empty());
  // The state itself changes and is reported.
  EXPECT_EQ(w.engine.State(), TEngineStates{S::esScanning});
  EXPECT_EQ(w.changes.size(), 1u);
}

TEST(EngineState, StateIsAssignedWhenANoticeRaises) {
  Wired w;
  w.text->SetStateMask({});  // the words link raises; make sure later objects are the ones skipped
  w.words->on_before = [](TlxEngine&, TEngineState s) {
    if (s == S::esMake) RaiseLexhoundError(kErrInvalidWordsDataSet);
  };
  try {
    w.engine.SetState({S::esMake});
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidWordsDataSet);
  }
  EXPECT_EQ(w.engine.State(), TEngineStates{S::esMake});
  EXPECT_TRUE(w.changes.empty());  // the event is skipped
  EXPECT_EQ(w.log, (Log{"words.Before.esMake"}));

  // A later call restores the previous state cleanly.
  w.words->on_before = nullptr;
  w.log.clear();
  w.engine.SetState({});
  EXPECT_EQ(w.engine.State(), TEngineStates{});
  EXPECT_EQ(w.log, (Log{"cache.After.esMake", "bits.After.esMake", "words.After.esMake"}));
}

TEST(EngineState, StateIsAssignedWhenOnLeavingANoticeRaises) {
  Wired w;
  w.engine.SetState({S::esUpdate});
  w.words->on_after = [](TlxEngine&, TEngineState) { throw std::runtime_error("commit failed"); };
  EXPECT_THROW(w.engine.SetState({}), std::runtime_error);
  EXPECT_EQ(w.engine.State(), TEngineStates{});
}

TEST(EngineState, NoticeHandlerMayChangeTheStateItself) {
  // The words link adds and removes esIndexing while it handles the end of esMake.
  Wired w;
  w.engine.SetStateMask(w.engine.StateMask() + S::esIndexing);
  w.words->SetStateMask(w.words->StateMask() + S::esIndexing);
  w.words->on_after = [](TlxEngine& engine, TEngineState s) {
    if (s != S::esMake) return;
    engine.SetState(engine.State() + S::esIndexing);
    engine.SetState(engine.State() - S::esIndexing);
  };
  w.engine.SetState({S::esMake});
  w.log.clear();
  w.changes.clear();
  w.engine.SetState({});
  EXPECT_EQ(w.changes, (std::vector<TEngineStates>{{S::esMake, S::esIndexing}, {S::esMake}, {}}));
  EXPECT_EQ(w.log, (Log{"cache.After.esMake", "bits.After.esMake", "words.After.esMake", "words.Before.esIndexing",
                        "words.After.esIndexing", "text.After.esMake"}));
  EXPECT_EQ(w.engine.State(), TEngineStates{});
}

TEST(EngineState, AbortIsKeptAndClearedByTheNextWholeState) {
  Wired w;
  w.engine.SetState({S::esMake});
  w.engine.Abort();
  EXPECT_TRUE(w.engine.Aborted());
  EXPECT_EQ(w.engine.State(), (TEngineStates{S::esMake, S::esAbort}));
  // An aborted engine handles no more words.
  w.engine.ProcessString("some words");
  EXPECT_TRUE(w.engine.words.empty());
  w.engine.SetState({S::esMake});
  EXPECT_FALSE(w.engine.Aborted());
}

TEST(EngineState, OnStateChangeIsToldWhileTheEngineStillHoldsThePreviousState) {
  // A progress window tells which members begin and end by comparing the engine's state with the
  // new one it is told.
  Wired w;
  std::vector<std::pair<TEngineStates, TEngineStates>> seen;  // the engine's state, the event's
  w.engine.OnStateChange = [&w, &seen](TObject* sender, TEngineStates s) {
    EXPECT_EQ(sender, &w.engine);
    seen.emplace_back(w.engine.State(), s);
  };
  w.engine.SetState({S::esMake, S::esReading});
  w.engine.SetState({S::esMake, S::esWriting});
  w.engine.SetState({});
  EXPECT_EQ(seen, (std::vector<std::pair<TEngineStates, TEngineStates>>{
                      {{}, {S::esMake, S::esReading}},
                      {{S::esMake, S::esReading}, {S::esMake, S::esWriting}},
                      {{S::esMake, S::esWriting}, {}}}));
  EXPECT_TRUE(w.engine.State().Empty());

  // A handler that raises still leaves the new state behind.
  w.engine.OnStateChange = [](TObject*, TEngineStates) { throw std::runtime_error("window gone"); };
  EXPECT_THROW(w.engine.SetState({S::esSearch}), std::runtime_error);
  EXPECT_EQ(w.engine.State(), TEngineStates{S::esSearch});
}

TEST(EngineState, AbortDuringAChangeOutlivesIt) {
  // A Cancel button reached from a handler of a change aborts from the state before the change; the
  // change then assigns its own state, which must keep the abort. A leftover abort is cleared by a
  // whole new state only when nobody aborts during that change.
  struct Case {
    const char* name;
    TEngineStates start;
    bool from_notice;  // else from OnStateChange
  };
  const Case cases[] = {
      {"event, from idle", {}, false},
      {"notice, from idle", {}, true},
      {"event, leftover abort", {S::esAbort}, false},
      {"notice, leftover abort", {S::esAbort}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wired w;
    w.engine.SetState(c.start);
    w.changes.clear();
    bool aborted = false;
    const auto cancel = [&w, &aborted] {
      if (aborted) return;
      aborted = true;
      w.engine.Abort();
    };
    if (c.from_notice) {
      w.words->on_before = [&cancel](TlxEngine&, TEngineState s) {
        if (s == S::esReading) cancel();
      };
    } else {
      w.engine.OnStateChange = [&w, &cancel](TObject*, TEngineStates s) {
        w.changes.push_back(s);
        if (s.Contains(S::esReading)) cancel();
      };
    }
    w.engine.SetState({S::esMake, S::esReading});
    EXPECT_TRUE(w.engine.Aborted());
    EXPECT_EQ(w.engine.State(), (TEngineStates{S::esMake, S::esReading, S::esAbort}));
    if (!c.from_notice && c.start.Empty()) {
      // The abort's own change is told first, built on the state before the outer change.
      EXPECT_EQ(w.changes, (std::vector<TEngineStates>{{S::esMake, S::esReading}, {S::esAbort}}));
    }

    // The next whole state without an abort during its change clears it.
    w.engine.SetState({S::esMake});
    EXPECT_FALSE(w.engine.Aborted());
  }
}

TEST(EngineState, EnteringAStateSizesTheWorkBufferToTheLargestCompressedImage) {
  Wired w;
  w.bits->capacity = 1000;
  w.engine.SetState({S::esSearch});
  EXPECT_EQ(w.engine.BufferSize(), RoundUp(125 + 24));
  ASSERT_NE(w.engine.Buffer(), nullptr);
}

TEST(EngineState, ResetReachesEveryAttachment) {
  Wired w;
  w.words->SetPropertiesLoaded(true);
  w.words->SetOrder(TOrder::orLike);
  w.text->SetIndexRange(5, 9);
  w.text->AfterProcess = nullptr;
  w.bits->capacity = 100;
  w.engine.Reset();
  EXPECT_FALSE(w.words->PropertiesLoaded());
  EXPECT_EQ(w.words->Order(), TOrder::orNone);
  // The bit-set holder's reset asks for capacity 0, which keeps the size.
  EXPECT_EQ(w.bits->capacity, 100);
}

}  // namespace
}  // namespace lexhound::test
