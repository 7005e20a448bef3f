// TlxLogicSearch: runs expressions through the compiler and the machine against this search.

#include "search/lxLogic.h"

#include <exception>
#include <utility>

#include "engine/lxConst.h"

namespace lexhound {

namespace {

// Runs `f` when the scope ends, also when an exception passes.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : f_(std::move(f)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  ~TScopeExit() noexcept(false) {
    // A clean-up error must not replace the exception already on its way.
    if (std::uncaught_exceptions() > pending_) {
      try {
        f_();
      } catch (...) {
      }
    } else {
      f_();
    }
  }

 private:
  F f_;
  int pending_ = std::uncaught_exceptions();
};

class TSearchTarget : public TExpressionTarget {
 public:
  explicit TSearchTarget(TlxLogicSearch& search) : search_(search) {}

  TcvBits& Result() override { return search_.ResultBits(); }
  void SetLogic(TSearchLogic logic) override { search_.SetSearchLogic(logic); }
  void Search(const std::string& text) override { search_.Search(text); }
  bool Ignored() const override { return search_.Ignored(); }
  void UpperCase(std::string& text) override {
    if (TUpperCaseProc proc = search_.UpperCaseProc())
      proc(text.data(), static_cast<std::ptrdiff_t>(text.size()));
    else
      FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size()));
  }

 private:
  TlxLogicSearch& search_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TlxLogicSearch::TlxLogicSearch(TComponent* owner) : TlxProximitySearch(owner) { DefaultTokens(tokens_); }

void TlxLogicSearch::SetTokens(const TStrings* value) {
  if (value == nullptr)
    DefaultTokens(tokens_);
  else if (value != &tokens_)
    tokens_.Assign(*value);
}

void TlxLogicSearch::BeforeSearch() {
  TlxProximitySearch::BeforeSearch();
  error_position_ = 0;
  operator_seen_ = false;
}

void TlxLogicSearch::Execute() {
  const bool expression =
      search_logic_ == TSearchLogic::slExpression || search_logic_ == TSearchLogic::slSmart;
  if (!expression) {
    TlxProximitySearch::Execute();
    return;
  }
  SetState(TEngineStates{TEngineState::esSearch});
  TScopeExit leave([this] { SetState(State() - TEngineState::esSearch); });
  BeforeSearch();
  const TSearchLogic remembered = search_logic_;
  {
    TScopeExit finish([this, remembered] {
      search_logic_ = remembered;
      AfterSearch();
    });
    search_logic_ = TSearchLogic::slExpression;
    try {
      ProcessExpression();
    } catch (const EExpression& e) {
      if (e.ErrorCode() != kErrSyntaxError || operator_seen_ || remembered != TSearchLogic::slSmart) throw;
      search_logic_ = TSearchLogic::slAnd;
      Search(search_for_);
    }
  }
}

void TlxLogicSearch::ProcessExpression() {
  std::size_t first = 0, last = search_for_.size();
  while (first < last && IsBlank(search_for_[first])) ++first;
  while (last > first && IsBlank(search_for_[last - 1])) --last;
  operator_seen_ = false;
  if (first == last) {
    result_.ClearBits();
    return;
  }

  TCompiler compiler(&tokens_);
  std::vector<std::uint8_t> program;
  try {
    program = compiler.Compile(std::string_view(search_for_).substr(first, last - first));
  } catch (const EExpression&) {
    error_position_ = compiler.ErrorPosition() + static_cast<int>(first);
    operator_seen_ = compiler.OperatorSeen();
    throw;
  }

  TSearchTarget target(*this);
  TExpressionStack stack(program, target);
  TExecutor().Execute(stack);
  if (stack.Items().size() != 1) throw EExpression(kErrSyntaxError);
  TStackItem& outcome = stack.Items().front();
  switch (outcome.kind) {
    case TItemKind::ikText:
      // A single word or parenthesised word: a plain search of it.
      result_.SetBits();
      search_logic_ = TSearchLogic::slAnd;
      Search(outcome.text);
      break;
    case TItemKind::ikIgnored:
      // Nothing but ignored words: as a plain search of them, no hit.
      result_.ClearBits();
      break;
    case TItemKind::ikStackBits:
      result_.CopyBits(*outcome.bits);
      break;
    case TItemKind::ikMatchBits:
      break;
  }
}

}  // namespace lexhound
