// TlxLogicSearch: runs expressions through the compiler and the machine against this search.

#include "search/lxLogic.h"

#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

namespace {

// Adapts this search to the machine's TExpressionTarget, forwarding each call to the search.
class TSearchTarget : public TExpressionTarget {
 public:
  explicit TSearchTarget(TlxLogicSearch& search) : search_(search) {}

  TcvBits& Result() override { return search_.ResultBits(); }
  void SetLogic(TSearchLogic logic) override { search_.SetSearchLogic(logic); }
  void Search(const std::string& text) override { search_.Search(text); }
  bool Ignored() const override { return search_.Ignored(); }
  void InvertResult() override { search_.InvertResult(); }
  void UpperCase(std::string& text) override { search_.UpperCaseText(text); }

 private:
  TlxLogicSearch& search_;
};

// Only spaces and tabs count as blanks when SearchFor is trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TlxLogicSearch::TlxLogicSearch(TComponent* owner) : TlxProximitySearch(owner) { DefaultTokens(tokens_); }

// Skips the copy when `value` is the list itself.
void TlxLogicSearch::SetTokens(const TStrings* value) {
  if (value == nullptr)
    DefaultTokens(tokens_);
  else if (value != &tokens_)
    tokens_.Assign(*value);
}

void TlxLogicSearch::BeforeSearch() {
  TlxProximitySearch::BeforeSearch();
  // Clears the last failed compile's details so they do not outlive a new search.
  error_position_ = 0;
  operator_seen_ = false;
}

void TlxLogicSearch::Execute() {
  const bool expression =
      search_logic_ == TSearchLogic::slExpression || search_logic_ == TSearchLogic::slSmart;
  // Other logics take the proximity search's plain path.
  if (!expression) {
    TlxProximitySearch::Execute();
    return;
  }
  SetState(TEngineStates{TEngineState::esSearch});
  // Removes esSearch again even when the search raises.
  TFinally leave([this] { SetState(State() - TEngineState::esSearch); });
  BeforeSearch();
  SearchThenAfter([this] {
    const TSearchLogic remembered = search_logic_;
    // ProcessExpression and the fallback both switch to slAnd, so the caller's logic is put back
    // afterwards.
    TFinally restore([this, remembered] { search_logic_ = remembered; });
    search_logic_ = TSearchLogic::slExpression;
    try {
      ProcessExpression();
    } catch (const EExpression& e) {
      // Only slSmart with a syntax error and no compiled operator falls back: "cat dog" has two
      // words with nothing between them, so it is searched as a plain AND of both.
      if (e.ErrorCode() != kErrSyntaxError || operator_seen_ || remembered != TSearchLogic::slSmart) throw;
      search_logic_ = TSearchLogic::slAnd;
      Search(search_for_);
    }
  });
}

void TlxLogicSearch::ProcessExpression() {
  std::size_t first = 0, last = search_for_.size();
  while (first < last && IsBlank(search_for_[first])) ++first;
  while (last > first && IsBlank(search_for_[last - 1])) --last;
  operator_seen_ = false;
  // A blank expression gives an empty result without compiling.
  if (first == last) {
    result_.ClearBits();
    return;
  }

  TCompiler compiler(&tokens_);
  compiler.SetUtf8(unicode_);
  std::vector<std::uint8_t> program;
  try {
    program = compiler.Compile(std::string_view(search_for_).substr(first, last - first));
  } catch (const EExpression&) {
    // The compiler counts from the trimmed text, so the leading blanks are added back: with two
    // blanks before "(cat", a stop at 5 becomes 7 in SearchFor.
    error_position_ = compiler.ErrorPosition() + static_cast<int>(first);
    operator_seen_ = compiler.OperatorSeen();
    throw;
  }

  TSearchTarget target(*this);
  TExpressionStack stack(program, target);
  TExecutor().Execute(stack);
  // A complete program leaves exactly one item; anything else is treated as a syntax error.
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
      // The searches already combined into the result, so nothing is left to copy.
      break;
  }
}

}  // namespace lexhound
