/*
 * Parses the setup script into a tree and derives file paths from node settings. Load clears the
 * tree and calls ParseScript at the top level, which recurses into each "+" group until its "-"
 * line; all levels advance one shared position. MergedSettings walks from a node up through its
 * parents to combine settings. The path functions read a settings list, pick a folder and a root
 * by key fallback, then apply the placeholder replacements.
 */
#include "setup/SetupScript.h"

#include "setup/osUtils.h"

namespace lexhound {

TStringList& TScriptNode::OwnSettings() {
  if (!Settings) Settings = std::make_unique<TStringList>();
  return *Settings;
}

TScriptNode& TScriptTree::AddChild(TScriptNode* parent, std::string text,
                                   std::unique_ptr<TStringList> settings) {
  auto node = std::make_unique<TScriptNode>();
  node->Text = std::move(text);
  node->Settings = std::move(settings);
  node->Parent = parent;
  // Top-level nodes go into roots_. The returned reference stays valid because each node is
  // heap-owned through unique_ptr.
  auto& siblings = parent ? parent->Children : roots_;
  siblings.push_back(std::move(node));
  return *siblings.back();
}

void TScriptTree::Load(const TStrings& lines) {
  Clear();
  // A "-" at the top level ends ParseScript early; the loop calls it again from the next line, so
  // that "-" has no effect.
  for (int position = 0; position < lines.Count();) ParseScript(nullptr, lines, position);
}

void TScriptTree::ParseScript(TScriptNode* parent, const TStrings& lines, int& position) {
  while (position < lines.Count()) {
    const std::string line = Trim(lines[position++]);
    if (line.empty() || line.front() == ';') continue;
    std::string entry = line;
    std::unique_ptr<TStringList> settings;
    if (const auto bar = line.find('|'); bar != std::string::npos) {
      settings = std::make_unique<TStringList>();
      // The text after the first "|" becomes the settings. Example: "a.pas | DstPath=src" gives
      // entry "a.pas" with DstPath=src.
      settings->SetCommaText(Trim(line.substr(bar + 1)));
      entry = Trim(line.substr(0, bar));
    }
    if (!entry.empty() && entry.front() == '+') {
      TScriptNode& group = AddChild(parent, Trim(entry.substr(1)), std::move(settings));
      // The recursive call consumes the group's lines through its closing "-", so this loop
      // resumes after it. A group without a "-" runs to the end of the script.
      ParseScript(&group, lines, position);
    } else if (!entry.empty() && entry.front() == '-') {
      // Returns to the enclosing group. Any settings on a "-" line are dropped.
      return;
    } else {
      AddChild(parent, entry, std::move(settings));
    }
  }
}

namespace {

void Visit(const std::vector<std::unique_ptr<TScriptNode>>& nodes,
           const std::function<void(TScriptNode&)>& visit) {
  for (const auto& node : nodes) {
    visit(*node);
    Visit(node->Children, visit);
  }
}

std::string FirstGiven(const TStrings& settings, std::initializer_list<const char*> keys,
                       const char* otherwise) {
  for (const char* key : keys) {
    // An empty value counts as not given, so the next key is tried.
    if (std::string value = settings.Values(key); !value.empty()) return value;
  }
  return otherwise;
}

std::string Compose(const std::string& base, const std::string& rest, const TReplacements& replacements) {
  // Removing "!\" makes a "!" folder vanish: base "!" with name "a.pas" gives "!\a.pas", then
  // "a.pas". The replacements run afterwards, in order.
  std::string path = ReplaceAll(base + "\\" + rest, "!\\", "");
  for (const auto& [placeholder, text] : replacements) path = ReplaceAll(path, placeholder, text);
  return path;
}

std::string EntryName(const std::string& name, const TStrings& settings) {
  std::string zip_name = settings.Values("ZipName");
  return zip_name.empty() ? name : zip_name;
}

}  // namespace

void TScriptTree::ForEach(const std::function<void(TScriptNode&)>& visit) const { Visit(roots_, visit); }

void MergedSettings(const TScriptNode& node, TStrings& result) {
  result.Clear();
  bool first = true;
  for (const TScriptNode* at = &node; at != nullptr; at = at->Parent) {
    if (!at->Settings || at->Settings->Count() == 0) continue;
    if (first) {
      result.Assign(*at->Settings);
      first = false;
      continue;
    }
    for (int i = 0; i < at->Settings->Count(); ++i) {
      // An ancestor's line is added only when its key still reads empty, so nearer nodes win.
      if (result.Values(at->Settings->Names(i)).empty()) result.Add(at->Settings->Get(i));
    }
  }
}

std::string ZipRelPath(const std::string& name, const TStrings& settings, const TReplacements& replacements) {
  // ZipPath wins over SrcPath, and with neither the entry sits at the archive root. ZipName, when
  // given, replaces the file name.
  return Compose(FirstGiven(settings, {"ZipPath", "SrcPath"}, "!"), EntryName(name, settings), replacements);
}

std::string DstRelPath(const std::string& name, const TStrings& settings, const TReplacements& replacements) {
  return Compose(FirstGiven(settings, {"DstPath", "ZipPath", "SrcPath"}, "!"), EntryName(name, settings),
                 replacements);
}

std::string ZipFilePath(const std::string& name, const TStrings& settings,
                        const TReplacements& replacements) {
  // With no root the base is empty, so the result starts with a backslash: "\a.pas". The relative
  // part gets no replacements; the whole path is replaced once at the end.
  return Compose(FirstGiven(settings, {"ZipRoot", "SrcRoot"}, ""), ZipRelPath(name, settings), replacements);
}

std::string DstFilePath(const std::string& name, const TStrings& settings,
                        const TReplacements& replacements) {
  // Destination roots fall back to the archive and source roots. Example: no DstRoot, ZipRoot=c:\x
  // and DstPath=lib give "c:\x\lib\a.pas".
  return Compose(FirstGiven(settings, {"DstRoot", "ZipRoot", "SrcRoot"}, ""), DstRelPath(name, settings),
                 replacements);
}

}  // namespace lexhound
