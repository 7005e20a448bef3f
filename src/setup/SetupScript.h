#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Strings.h"

namespace lexhound {

// A node of the setup script: a group or a file entry, with its own settings (key=value lines, keys
// without regard to letter case, the first line of a key wins) when the script gave any.
struct TScriptNode {
  std::string Text;
  std::unique_ptr<TStringList> Settings;
  TScriptNode* Parent = nullptr;
  std::vector<std::unique_ptr<TScriptNode>> Children;

  bool HasChildren() const { return !Children.empty(); }
  // The own settings list, created empty when the node has none.
  TStringList& OwnSettings();
  std::string Setting(const std::string& key) const {
    return Settings ? Settings->Values(key) : std::string();
  }
};

// The setup script "filelist.txt" as a tree. Script lines:
//   ; comment                     (blank lines too)
//   +Group | key=value,...        opens a group; the lines up to the matching "-" are its children
//   -                             closes the current group (no effect at the top)
//   name.ext | key=value,...      a file entry; "|" and the settings (comma text) are optional
class TScriptTree {
 public:
  void Clear() { roots_.clear(); }
  bool Empty() const { return roots_.empty(); }
  TScriptNode* First() const { return roots_.empty() ? nullptr : roots_.front().get(); }

  void Load(const TStrings& lines);
  // Reads lines from `position` into children of `parent` (the top level for none) until a "-" line
  // or the end; `position` ends after the last line read.
  void ParseScript(TScriptNode* parent, const TStrings& lines, int& position);

  // Every node: a node, then its children in order, then its next sibling.
  void ForEach(const std::function<void(TScriptNode&)>& visit) const;

 private:
  TScriptNode& AddChild(TScriptNode* parent, std::string text, std::unique_ptr<TStringList> settings);

  std::vector<std::unique_ptr<TScriptNode>> roots_;
};

// A node's settings merged with its ancestors': the nearest node with settings gives all its lines,
// every further ancestor adds the lines whose key reads empty so far.
void MergedSettings(const TScriptNode& node, TStrings& result);

// Placeholders and their texts, replaced in the order given.
using TReplacements = std::vector<std::pair<std::string, std::string>>;

// Paths of an entry inside the archive and at its destination, relative and absolute. A path or root
// value "!" means no folder.
std::string ZipRelPath(const std::string& name, const TStrings& settings,
                       const TReplacements& replacements = {});
std::string DstRelPath(const std::string& name, const TStrings& settings,
                       const TReplacements& replacements = {});
std::string ZipFilePath(const std::string& name, const TStrings& settings,
                        const TReplacements& replacements = {});
std::string DstFilePath(const std::string& name, const TStrings& settings,
                        const TReplacements& replacements = {});

}  // namespace lexhound
