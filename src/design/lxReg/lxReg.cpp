// The engine's design package: its fifteen components on the "Lexhound2" page and the nine property
// editors.

#include "design/lxReg/lxFNames.h"
#include "design/lxReg/lxREdit.h"
#include "design/lxReg/lxTokens.h"
#include "engine/lxAccept.h"
#include "engine/lxAppend.h"
#include "engine/lxCache.h"
#include "engine/lxConvrt.h"
#include "engine/lxMake.h"
#include "engine/lxNetUpd.h"
#include "engine/lxUpdate.h"
#include "links/lxDS.h"
#include "search/lxCntrlr.h"
#include "search/lxMatch.h"
#include "search/lxRank.h"
#include "visual/lxPrgDlg.h"
#include "visual/lxUpdDlg.h"

namespace lexhound {
namespace {

// Looks up a design class by name for the components not reached through StaticClass here; throws
// an Exception naming the class when none is found, so a null pointer never reaches
// RegisterComponents.
const TDesignClass& Control(const char* name) {
  const TDesignClass* cls = FindDesignClass(name);
  if (cls == nullptr) throw Exception(std::string("No design class ") + name);
  return *cls;
}

// Registers fifteen components on one palette page, then nine property-editor bindings, each keyed
// by type kind, owning class and property name.
void Register() {
  // Control is evaluated while this list is built, so a missing TlxRichEdit or TlxHints throws
  // before RegisterComponents runs and before any editor is bound.
  RegisterComponents("Lexhound2", {&DesignClassOf(TlxMake::StaticClass()), &DesignClassOf(TlxUpdate::StaticClass()),
                                   &DesignClassOf(TlxSearch::StaticClass()), &DesignClassOf(TlxCache::StaticClass()),
                                   &DesignClassOf(TlxMatchMaker::StaticClass()),
                                   &DesignClassOf(TlxProgressDialog::StaticClass()),
                                   &DesignClassOf(TlxAccept::StaticClass()), &Control("TlxRichEdit"), &Control("TlxHints"),
                                   &DesignClassOf(TlxClientUpdate::StaticClass()),
                                   &DesignClassOf(TlxServerUpdate::StaticClass()),
                                   &DesignClassOf(TlxController::StaticClass()), &DesignClassOf(TlxConvert::StaticClass()),
                                   &DesignClassOf(TlxAppend::StaticClass()),
                                   &DesignClassOf(TlxUpdateDialog::StaticClass())});
  // Held once because wild serves two bindings (AnyChar, OneChar) and text_link three (FieldNames,
  // IndexFieldName, SubFieldNames).
  const TClass& wild = TlxWildSearch::StaticClass();
  const TClass& text_link = TlxTextDataSetLink::StaticClass();
  // AnyChar and OneChar share one editor class, which keeps either from taking the other's
  // character.
  RegisterPropertyEditor(TTypeKind::tkChar, wild, "AnyChar", EditorClass<TlxWildCardProperty>("TlxWildCardProperty"));
  RegisterPropertyEditor(TTypeKind::tkStrings, text_link, "FieldNames",
                         EditorClass<TlxFieldNamesProperty>("TlxFieldNamesProperty"));
  RegisterPropertyEditor(TTypeKind::tkString, text_link, "IndexFieldName",
                         EditorClass<TlxIndexFieldNameProperty>("TlxIndexFieldNameProperty"));
  // The same property name, FieldNames, gets a different editor on each of three owning classes:
  // the text link, the match maker and the controller.
  RegisterPropertyEditor(TTypeKind::tkStrings, TlxMatchMaker::StaticClass(), "FieldNames",
                         EditorClass<TlxMatchMakerFieldNamesProperty>("TlxMatchMakerFieldNamesProperty"));
  // TlxTokensProperty derives from the field-names editor but overrides Edit with the five-keyword
  // dialog.
  RegisterPropertyEditor(TTypeKind::tkStrings, TlxLogicSearch::StaticClass(), "Tokens",
                         EditorClass<TlxTokensProperty>("TlxTokensProperty"));
  RegisterPropertyEditor(TTypeKind::tkChar, wild, "OneChar", EditorClass<TlxWildCardProperty>("TlxWildCardProperty"));
  RegisterPropertyEditor(TTypeKind::tkStrings, text_link, "SubFieldNames",
                         EditorClass<TlxSubFieldNamesProperty>("TlxSubFieldNamesProperty"));
  RegisterPropertyEditor(TTypeKind::tkString, TlxEngine::StaticClass(), "WordDelims",
                         EditorClass<TlxWordDelimsProperty>("TlxWordDelimsProperty"));
  RegisterPropertyEditor(TTypeKind::tkStrings, TlxController::StaticClass(), "FieldNames",
                         EditorClass<TlxControllerFieldNamesProperty>("TlxControllerFieldNamesProperty"));
}

// Pairs each class name with its two-letter label for PalettePictures; the seventeen entries share
// one number.
std::map<std::string, QImage> Pictures() {
  return PalettePictures({{"TlxMake", "Mk"},
                          {"TlxUpdate", "Up"},
                          {"TlxSearch", "Se"},
                          {"TlxCache", "Ca"},
                          {"TlxMatchMaker", "MM"},
                          {"TlxProgressDialog", "Pg"},
                          {"TlxAccept", "Ac"},
                          {"TlxRichEdit", "RE"},
                          {"TlxHints", "Hi"},
                          {"TlxClientUpdate", "CU"},
                          {"TlxServerUpdate", "SU"},
                          {"TlxController", "Co"},
                          {"TlxConvert", "Cv"},
                          {"TlxAppend", "Ap"},
                          {"TlxUpdateDialog", "UD"},
                          {"TlxBits", "Bi"},
                          {"TlxTable", "Tb"}},
                         0x000080);
}

// Ties the package's name and description to Register and Pictures.
const TDesignPackage package{"lxReg", "Corvale Labs Lexhound 2", Register, Pictures};
// Constructed during static initialisation after package, which is defined above it in this file;
// that order matters because entry is built from package.
const TDesignPackageEntry entry(package);

}  // namespace
}  // namespace lexhound
