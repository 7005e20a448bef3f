#pragma once

// The hand-over between parsing records and recording their words in the word cache during a build.
// Parsing (reading the text table, converting and splitting the texts) and recording (looking up
// each word and adding the record's location to its set) take about the same time; on a machine
// with a second core the recording runs on a thread of its own, one batch of records behind the
// parsing. A word repeated within a record is handed over once, with a count of its repeats.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lexhound::detail {

class TWordRecorder {
 public:
  // Records one record's words (`count` different strings from `words`, with their WordHash in
  // `hashes`) at `offset`; `repeats` more occurrences of them were left out.
  using TRecordFunc = std::function<void(const std::string* words, const std::uint32_t* hashes, std::size_t count,
                                         std::int32_t repeats, std::int32_t offset)>;

  explicit TWordRecorder(TRecordFunc record);
  // Stops the thread; batches it has not recorded are dropped.
  ~TWordRecorder();
  TWordRecorder(const TWordRecorder&) = delete;
  TWordRecorder& operator=(const TWordRecorder&) = delete;

  // From now on ended records are recorded on a second thread (when `background` and the machine
  // has more than one core), or at once on the calling thread.
  void Start(bool background);
  // Records what is left, stops the thread and goes back to recording on the calling thread.
  // Raises what the recording raised (the thread is stopped all the same).
  void Stop();
  // Drops what has not been recorded yet (after a failed build) and stops the thread.
  void Abandon();

  // A word of the record being parsed.
  void Add(const std::string& word);
  // The record's words (if any) are complete: they are recorded at `offset`.
  void EndRecord(std::int32_t offset);
  // Returns once every ended record has been recorded; raises what the recording raised.
  void Wait();
  // Returns once the thread has recorded what it was handed (records not handed over yet stay with
  // the parsing side; what the recording raised is kept for Wait). Called on the parsing thread.
  void WaitIdle();

 private:
  struct TRecord {
    std::int32_t offset;
    std::int32_t repeats;
    std::size_t end;  // of its words in the batch
  };
  struct TBatch {
    std::vector<std::string> words;  // reused: the first `count` are this batch's
    std::vector<std::uint32_t> hashes;  // of words
    std::size_t count = 0;
    std::vector<TRecord> records;

    void Add(const std::string& word, std::uint32_t hash);
    std::size_t Ended() const { return records.empty() ? 0 : records.back().end; }
    void Clear();
  };
  // A slot of the set of the parsed record's words: free unless `record` is the current one.
  struct TSeenSlot {
    std::uint32_t record = 0;
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // in filling_.words
  };

  void Record(TBatch& batch);
  // Whether `word` (of hash `hash`) is already among the parsed record's words (otherwise it is
  // noted as one).
  bool Seen(const std::string& word, std::uint32_t hash);
  void GrowSeen();
  // The first slot to try for `hash`. The low bits of a word hash come from the word's last letters
  // alone (words of one ending share them), so the slot comes from the high bits of its product
  // with a large odd constant.
  std::size_t SeenSlot(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15u) >> seen_shift_);
  }
  // Starts an empty set of the parsed record's words.
  void ForgetSeen();
  // Hands the ended records over to the thread once it has recorded the previous batch.
  void Submit();
  void Run();
  void RethrowError();

  TRecordFunc record_;
  TBatch filling_;
  std::vector<TSeenSlot> seen_;
  int seen_shift_ = 64;  // 64 - log2 of seen_'s size
  std::uint32_t seen_record_ = 1;  // the parsed record's mark in seen_
  std::size_t seen_count_ = 0;     // its different words
  std::int32_t repeats_ = 0;       // and their repeats
  TBatch recording_;
  bool background_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;  // recording_ holds a batch for the thread
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace lexhound::detail
