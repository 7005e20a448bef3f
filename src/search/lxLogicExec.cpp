// The expression machine: operand stack, operation handlers and executor.

#include <utility>

#include "engine/lxConst.h"
#include "search/lxLogic.h"

namespace lexhound {

namespace {

[[noreturn]] void Malformed() { throw EExpression(kErrSyntaxError); }

const char* KindName(TItemKind kind) {
  switch (kind) {
    case TItemKind::ikMatchBits:
      return ".Match Bits.";
    case TItemKind::ikStackBits:
      return ".Stack Bits.";
    case TItemKind::ikIgnored:
      return ".Ignored.";
    case TItemKind::ikText:
      break;
  }
  return "";
}

// Searches `text` into the result, which the caller has prepared, under `logic`; turns `item` into
// the outcome. An empty text (an empty quoted phrase) has no words: it is ignored without a search.
void SearchInto(TExpressionStack& stack, TStackItem& item, TSearchLogic logic, const std::string& text) {
  TExpressionTarget& target = stack.Target();
  item.text.clear();
  item.bits.reset();
  if (text.empty()) {
    item.kind = TItemKind::ikIgnored;
    return;
  }
  target.SetLogic(logic);
  target.Search(text);
  item.kind = target.Ignored() ? TItemKind::ikIgnored : TItemKind::ikMatchBits;
}

// The common start of the handlers that search one text operand into a fresh result: the top item
// must be a text; an ignored one stays ignored (returns false).
bool TextOperand(TStackItem& top) {
  if (top.kind == TItemKind::ikIgnored) return false;
  if (top.kind != TItemKind::ikText) Malformed();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stack

TExpressionStack::TExpressionStack(std::span<const std::uint8_t> code, TExpressionTarget& target)
    : code_(code), target_(&target) {}

TStackItem& TExpressionStack::Peek(std::size_t depth) {
  if (depth >= items_.size()) Malformed();
  return items_[items_.size() - 1 - depth];
}

void TExpressionStack::Pop() {
  if (items_.empty()) Malformed();
  items_.pop_back();
}

void TExpressionStack::Spill() {
  for (std::size_t i = 0; i + 1 < items_.size(); ++i) {
    TStackItem& item = items_[i];
    if (item.kind != TItemKind::ikMatchBits) continue;
    item.kind = TItemKind::ikStackBits;
    item.bits = std::make_unique<TcvBits>(target_->Result());
    return;
  }
}

TcvBits& TExpressionStack::Scratch() {
  const TcvBits& result = target_->Result();
  if (scratch_.Max() != result.Max()) scratch_.SetMax(result.Max());
  return scratch_;
}

std::string TExpressionStack::Text() const {
  std::string out;
  for (const TStackItem& item : items_) {
    if (!out.empty()) out += " | ";
    out += item.kind == TItemKind::ikText ? item.text : KindName(item.kind);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TString::Execute(TExpressionStack& stack) {
  const auto code = stack.Code();
  const std::size_t start = stack.Position() + 1;
  std::size_t end = start;
  while (end < code.size() && code[end] != 0) ++end;
  if (end >= code.size()) Malformed();
  TStackItem item;
  item.text.assign(reinterpret_cast<const char*>(code.data()) + start, end - start);
  stack.Target().UpperCase(item.text);
  stack.Push(std::move(item));
  stack.SetPosition(end);
}

void TBinaryCodes::Execute(TExpressionStack& stack) {
  TExpressionTarget& target = stack.Target();
  TcvBits& result = target.Result();
  TStackItem* right = &stack.Peek(0);
  TStackItem* left = &stack.Peek(1);
  const bool is_and = logic_ == TSearchLogic::slAnd;

  if (left->kind == TItemKind::ikIgnored && right->kind == TItemKind::ikIgnored) {
    stack.Pop();
    return;
  }
  if (right->kind == TItemKind::ikStackBits) Malformed();
  if (left->kind == TItemKind::ikStackBits) {
    // The result is free unless the right operand is it.
    if (right->kind == TItemKind::ikIgnored)
      result.CopyBits(*left->bits);
    else if (right->kind != TItemKind::ikMatchBits)
      Malformed();
    else if (is_and)
      result.AndBits(*left->bits);
    else
      result.OrBits(*left->bits);
    left->kind = TItemKind::ikMatchBits;
    left->bits.reset();
    stack.Pop();
    return;
  }

  // The result operand goes below, and so does an ignored operand beside a text: the text is then
  // on top. (An ignored operand above the result stays there: swapping them would put the result
  // where a text is searched.)
  if (right->kind == TItemKind::ikMatchBits ||
      (right->kind == TItemKind::ikIgnored && left->kind == TItemKind::ikText))
    std::swap(*left, *right);
  std::string text;
  const bool left_is_result = left->kind == TItemKind::ikMatchBits;
  if (!left_is_result) {
    if (left->kind == TItemKind::ikText) text = left->text;
    stack.Spill();
    if (is_and)
      result.SetBits();
    else
      result.ClearBits();
  }
  if (right->kind == TItemKind::ikIgnored) {
    // Only when left is the result: the outcome is the result as it stands.
    left->kind = TItemKind::ikMatchBits;
    stack.Pop();
    return;
  }
  if (!text.empty()) text += ' ';
  text += right->text;
  if (left_is_result) {
    // A text of ignored words would empty the result (an all-ignored search clears it): keep the
    // left operand's records instead, as if the right operand were absent.
    TcvBits& saved = stack.Scratch();
    saved.CopyBits(result);
    target.SetLogic(logic_);
    target.Search(text);
    if (target.Ignored()) result.CopyBits(saved);
    left->kind = TItemKind::ikMatchBits;
  } else {
    SearchInto(stack, *left, logic_, text);
  }
  stack.Pop();
}

void TNot::Execute(TExpressionStack& stack) {
  TStackItem& top = stack.Peek();
  if (top.kind == TItemKind::ikMatchBits) {
    stack.Target().InvertResult();
    return;
  }
  if (!TextOperand(top)) return;
  const std::string text = top.text;
  stack.Spill();
  stack.Target().Result().ClearBits();
  SearchInto(stack, top, TSearchLogic::slNot, text);
}

void TLike::Execute(TExpressionStack& stack) {
  TStackItem& top = stack.Peek();
  if (!TextOperand(top)) return;
  const std::string text = top.text;
  stack.Spill();
  stack.Target().Result().SetBits();
  SearchInto(stack, top, TSearchLogic::slLike, text);
}

void TPhrase::Execute(TExpressionStack& stack) {
  TStackItem& top = stack.Peek();
  if (!TextOperand(top)) return;
  const std::string text = top.text;
  stack.Spill();
  stack.Target().Result().SetBits();
  SearchInto(stack, top, TSearchLogic::slPhrase, text);
}

void TNear::Execute(TExpressionStack& stack) {
  TStackItem& right = stack.Peek(0);
  TStackItem& left = stack.Peek(1);
  if (right.kind != TItemKind::ikText || left.kind != TItemKind::ikText) Malformed();
  const std::string text = left.text + ' ' + right.text;
  stack.Pop();
  TStackItem& top = stack.Peek();
  stack.Spill();
  stack.Target().Result().SetBits();
  SearchInto(stack, top, TSearchLogic::slNear, text);
}

// ---------------------------------------------------------------------------------------------
// Executor

TExecutor::TExecutor() {
  handlers_[static_cast<std::size_t>(TOpCode::opString)] = std::make_unique<TString>();
  handlers_[static_cast<std::size_t>(TOpCode::opAnd)] = std::make_unique<TAnd>();
  handlers_[static_cast<std::size_t>(TOpCode::opOr)] = std::make_unique<TOr>();
  handlers_[static_cast<std::size_t>(TOpCode::opNot)] = std::make_unique<TNot>();
  handlers_[static_cast<std::size_t>(TOpCode::opPhrase)] = std::make_unique<TPhrase>();
  handlers_[static_cast<std::size_t>(TOpCode::opNear)] = std::make_unique<TNear>();
  handlers_[static_cast<std::size_t>(TOpCode::opLike)] = std::make_unique<TLike>();
  handlers_[static_cast<std::size_t>(TOpCode::opPush)] = std::make_unique<TPush>();
}

void TExecutor::Execute(TExpressionStack& stack) {
  const auto code = stack.Code();
  for (;;) {
    const std::size_t at = stack.Position();
    if (at >= code.size()) Malformed();
    if (code[at] == static_cast<std::uint8_t>(TOpCode::opEnd)) return;
    TCodes* handler = handlers_[code[at]].get();
    if (handler == nullptr) Malformed();
    handler->Execute(stack);
    stack.SetPosition(stack.Position() + 1);
  }
}

}  // namespace lexhound
