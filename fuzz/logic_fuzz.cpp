// Feeds expressions, with the default operator keywords or with custom ones, to the expression
// compiler, and runs every program it compiles on a small in-memory search. Input: the expression;
// or a 1 byte, five keyword lines ended by '\n', then the expression. The machine, which hands word
// lists back to the search and combines as few sets as it can, must give what a plain evaluation
// of the same program over whole sets gives.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lxUtils.h"
#include "search/lxLogic.h"
#include "platform/Strings.h"

namespace {

using namespace lexhound;

constexpr std::int32_t kRecords = 16;
using Mask = std::uint32_t;
constexpr Mask kAll = (Mask{1} << kRecords) - 1;

// Every word is in a fixed pseudo-random subset of the records.
Mask WordRecords(std::string_view word) {
  Mask h = 2166136261u;
  for (unsigned char c : word) h = (h ^ c) * 16777619u;
  return (h ^ (h >> 16)) & kAll;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.emplace_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// Words separated by blanks; an intersecting logic ANDs each word in, a uniting one ORs it in, slNot
// inverts at the end, a text without a word empties the result unless the logic is slNot.
// Proximity and sound-alike words are not modelled: phrase, near and like intersect.
class ModelSearch : public TExpressionTarget {
 public:
  ModelSearch() : result_(kRecords - 1) {}

  TcvBits& Result() override { return result_; }
  void SetLogic(TSearchLogic logic) override { logic_ = logic; }
  void UpperCase(std::string& text) override { FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size())); }
  bool Ignored() const override { return searched_ == 0 && logic_ != TSearchLogic::slNot; }
  void Search(const std::string& text) override {
    searched_ = 0;
    for (const std::string& word : Words(text)) {
      ++searched_;
      TcvBits set(kRecords - 1);
      const Mask m = WordRecords(word);
      for (std::int32_t r = 0; r < kRecords; ++r)
        if ((m >> r) & 1) set.SetBit(r);
      if (logic_ <= TSearchLogic::slLike)
        result_.AndBits(set);
      else
        result_.OrBits(set);
    }
    if (logic_ == TSearchLogic::slNot) InvertResult();
    if (Ignored()) result_.ClearBits();
  }
  void InvertResult() override { result_.InvertBits(); }

  Mask ResultMask() const {
    Mask m = 0;
    for (std::int32_t r = 0; r < kRecords; ++r)
      if (result_.BitIsSet(r)) m |= Mask{1} << r;
    return m;
  }

 private:
  TcvBits result_;
  TSearchLogic logic_ = TSearchLogic::slAnd;
  int searched_ = 0;
};

// The outcome as the search takes it from the machine's last item.
Mask MachineResult(const std::vector<std::uint8_t>& program) {
  ModelSearch target;
  TExpressionStack stack(program, target);
  TExecutor().Execute(stack);
  if (stack.Items().size() != 1) std::abort();
  TStackItem& outcome = stack.Items().front();
  switch (outcome.kind) {
    case TItemKind::ikText:
      target.Result().SetBits();
      target.SetLogic(TSearchLogic::slAnd);
      target.Search(outcome.text);
      return target.ResultMask();
    case TItemKind::ikIgnored:
      return 0;
    case TItemKind::ikStackBits:
      target.Result().CopyBits(*outcome.bits);
      return target.ResultMask();
    case TItemKind::ikMatchBits:
      return target.ResultMask();
  }
  std::abort();
}

// An item of the plain evaluation: a text not yet searched, a set, or nothing (only blanks).
struct Item {
  std::optional<std::string> text;
  std::optional<Mask> set;
};

std::optional<Mask> Evaluate(const Item& item) {
  if (!item.text) return item.set;
  const std::vector<std::string> words = Words(*item.text);
  if (words.empty()) return std::nullopt;
  Mask m = kAll;
  for (const std::string& w : words) m &= WordRecords(w);
  return m;
}

Item Set(std::optional<Mask> m) { return Item{std::nullopt, m}; }

Mask PlainResult(const std::vector<std::uint8_t>& program) {
  std::vector<Item> stack;
  const auto pop = [&stack] {
    if (stack.empty()) std::abort();
    Item item = std::move(stack.back());
    stack.pop_back();
    return item;
  };
  for (std::size_t pc = 0; pc < program.size(); ++pc) {
    switch (static_cast<TOpCode>(program[pc])) {
      case TOpCode::opString: {
        std::string text;
        while (++pc < program.size() && program[pc] != 0) text += static_cast<char>(program[pc]);
        FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size()));
        stack.push_back(Item{text, std::nullopt});
        break;
      }
      case TOpCode::opAnd:
      case TOpCode::opOr: {
        const std::optional<Mask> b = Evaluate(pop()), a = Evaluate(pop());
        if (!a || !b) {
          stack.push_back(Set(a ? a : b));
        } else {
          stack.push_back(Set(static_cast<TOpCode>(program[pc]) == TOpCode::opAnd ? *a & *b : *a | *b));
        }
        break;
      }
      case TOpCode::opNot: {
        const std::optional<Mask> a = Evaluate(pop());
        stack.push_back(Set(a ? std::optional<Mask>(~*a & kAll) : std::nullopt));
        break;
      }
      case TOpCode::opPhrase:
      case TOpCode::opLike:
        stack.push_back(Set(Evaluate(pop())));
        break;
      case TOpCode::opNear: {
        const Item b = pop(), a = pop();
        if (!a.text || !b.text) std::abort();
        stack.push_back(Set(Evaluate(Item{*a.text + " " + *b.text, std::nullopt})));
        break;
      }
      case TOpCode::opPush:
        break;
      case TOpCode::opEnd: {
        if (stack.size() != 1) std::abort();
        return Evaluate(stack.front()).value_or(0);
      }
      default:
        std::abort();
    }
  }
  std::abort();  // a compiled program always ends with opEnd
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TStringList tokens;
  const bool custom = !input.empty() && input[0] == '\x01';
  if (custom) {
    input.remove_prefix(1);
    for (int k = 0; k < kTokenCount; ++k) {
      const std::size_t end = input.find('\n');
      if (end == std::string_view::npos) return 0;
      tokens.Add(std::string(input.substr(0, end)));
      input.remove_prefix(end + 1);
    }
  }
  TCompiler compiler(custom ? &tokens : nullptr);
  std::vector<std::uint8_t> program;
  try {
    program = compiler.Compile(input);
  } catch (const EExpression& e) {
    if (compiler.ErrorPosition() < 1 || compiler.ErrorPosition() > static_cast<int>(input.size()) + 1) std::abort();
    return 0;
  }
  if (program.empty() || program.back() != static_cast<std::uint8_t>(TOpCode::opEnd) || program.size() > 1024)
    std::abort();
  ProgramText(program);
  if (MachineResult(program) != PlainResult(program)) std::abort();
  return 0;
}
