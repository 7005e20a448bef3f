/*
 * Helpers that build the fake machine and archives the setup tests run against, all on a
 * TLocalPlatform that maps machine paths such as c:\setup to local files. WriteZip builds archives
 * with libzip, and VersionedFile makes package files carrying a version and description.
 * BuildFakeMachine registers three IDEs with their packages, palette pages, search paths and help
 * files. WriteSetupArchives then places kSetupScript and the product files in c:\setup.
 * MachineSnapshot, ReadFile and WriteFile let a test read and write files and compare the whole
 * tree.
 */
#include "setup/SetupRig.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "setup/LocalPlatform.h"

namespace lexhound::test {

// Any existing file is replaced (ZIP_TRUNCATE). A name ending in '/' becomes a directory entry and
// its content is ignored.
void WriteZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& items, bool stored) {
  std::filesystem::create_directories(file.parent_path());
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("cannot create " + file.string());
  for (const auto& [name, content] : items) {
    zip_int64_t index;
    if (!name.empty() && name.back() == '/') {
      index = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The buffer is not copied and must stay valid until zip_close; the items vector outlives
      // that call.
      zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
      index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      // A source that failed to be added is still owned by the caller, so it is freed here.
      if (index < 0) zip_source_free(source);
    }
    if (index < 0) {
      const std::string message = "cannot add " + name + ": " + zip_strerror(zip);
      // zip_discard drops the archive without writing it, so no half-built file is left from this
      // call.
      zip_discard(zip);
      throw std::runtime_error(message);
    }
    // Stored entries stay uncompressed; by default the entries are deflated.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             0);
  }
  // Nothing is written until zip_close, so write errors show up only here, and the still-open
  // handle must then be discarded.
  if (zip_close(zip) != 0) {
    const std::string message = "cannot write " + file.string() + ": " + zip_strerror(zip);
    zip_discard(zip);
    throw std::runtime_error(message);
  }
}

// Produces bytes that only hold a versioned block, not a real executable. Each version word packs
// two fields high and low, little-endian: {7, 0, 4, 453} gives 0x00070000 and 0x000401C5.
std::string VersionedFile(std::array<int, 4> version, const std::string& description) {
  std::string bytes = "MZ padding before the resource";
  const auto put32 = [&](unsigned value) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  };
  put32(0xFEEF04BDu);
  put32(0x00010000u);
  put32(static_cast<unsigned>(version[0]) << 16 | static_cast<unsigned>(version[1]));
  put32(static_cast<unsigned>(version[2]) << 16 | static_cast<unsigned>(version[3]));
  bytes += std::string(8, '\0');
  // The description ends with a NUL and is followed by more bytes; with an empty description no
  // tag is written.
  if (!description.empty()) bytes += "LXRES:DESCRIPTION=" + description + std::string(1, '\0') + "tail";
  return bytes;
}

void BuildFakeMachine(TLocalPlatform& machine) {
  struct Ide {
    std::string key;
    std::string root;
    std::vector<std::pair<std::string, std::string>> packages;  // known package, its description
    std::vector<std::string> pages;
    std::string search_path;
    std::array<int, 4> version;
    std::string cache_file;
    std::string list_file;
  };
  const Ide ides[] = {
      {"Software\\Borland\\Delphi\\5.0",
       "c:\\program files\\borland\\delphi5",
       {{"$(DELPHI)\\Bin\\dclstd50.bpl", "Borland Standard Components"},
        {"c:\\DOA\\dcldoa50.bpl", "Direct Oracle Access"}},
       {"Standard", "FlashFiler Client", "ADO"},
       "$(DELPHI)\\Lib;$(DELPHI)\\Bin",
       {5, 0, 6, 18},
       "delphi5.gid",
       "delphi5.ohl"},
      {"Software\\Borland\\Delphi\\7.0",
       "c:\\program files\\borland\\delphi7",
       {{"$(DELPHI)\\Bin\\dclstd70.bpl", "Borland Standard Components"},
        {"$(DELPHI)\\Bin\\dcldb70.bpl", "Borland Database Components"},
        {"$(DELPHI)\\Bin\\dclado70.bpl", "Borland ADO DB Components"}},
       {"Standard", "InterBase", "dbExpress"},
       "$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports",
       {7, 0, 4, 453},
       "d7vcl.gid",
       "d7.ohl"},
      {"Software\\Borland\\C++Builder\\6.0",
       "c:\\program files\\borland\\cbuilder6",
       {{"$(BCB)\\Bin\\dclstd60.bpl", "Borland Standard Components"}},
       {"Standard", "Halcyon6"},
       "$(BCB)\\Lib;$(BCB)\\Lib\\Obj",
       {6, 0, 10, 155},
       "bcb6vcl.gid",
       "bcb6.ohl"},
  };
  for (const auto& ide : ides) {
    machine.WriteValue(HKLM, ide.key, "RootDir", ide.root);
    for (const auto& [package, description] : ide.packages) {
      machine.WriteValue(HKCU, ide.key + "\\Known Packages", package, description);
      // dclado70.bpl is registered but its file is gone.
      if (package.find("dclado70") != std::string::npos) continue;
      std::string file = package;
      // A leading macro is replaced by the IDE root, so "$(BCB)\Bin\dclstd60.bpl" becomes the root
      // plus "\Bin\dclstd60.bpl"; paths without a macro, such as c:\DOA\dcldoa50.bpl, stay as
      // written.
      for (const char* macro : {"$(DELPHI)", "$(BCB)"}) {
        if (file.rfind(macro, 0) == 0) file = ide.root + file.substr(std::string(macro).size());
      }
      WriteFile(machine.LocalPath(file), VersionedFile(ide.version, description));
    }
    // Each palette page gets a value in the IDE's Palette key, and the setup reads these when it
    // presets the driver boxes.
    for (const auto& page : ide.pages) machine.WriteValue(HKCU, ide.key + "\\Palette", page, "TComponent");
    machine.WriteValue(HKCU, ide.key + "\\Library", "Search Path", ide.search_path);
    // These caches are deleted by the setup, and SetupProgramTest's Machine() leaves them out of
    // its comparison.
    WriteFile(machine.LocalPath(ide.root + "\\help\\" + ide.cache_file), "cache");
    // Each list holds two :Link lines, and the install's [Help] section records a new link added
    // to each.
    WriteFile(machine.LocalPath(ide.root + "\\help\\" + ide.list_file),
              ":Link vcl.hlp\r\n:Link delphi.hlp\r\n\r\n");
  }
  machine.WriteValue(HKLM, "SOFTWARE\\Microsoft\\Windows\\Help", "vcl.hlp",
                     "c:\\program files\\borland\\help");
  WriteFile(machine.LocalPath(machine.WindowsDir() + "\\winhelp.ini"), "[Files]\r\nvcl.hlp=c:\\help\r\n");
  // The system directory must exist so a file with DstRoot=<system> has somewhere to go.
  std::filesystem::create_directories(machine.LocalPath(machine.SystemDir()));
}

// Lines starting with "+" open a group and a lone "-" closes it. Options after "|" apply to the
// group or file. With Int=yes the archive's .int file is extracted for the listed .pas, and
// DstRoot=<system> sends lx20r70r.bpl to the system directory.
const char* const kSetupScript =
    "+Lexhound | ZipRoot=, DstRoot=\n"
    "  readme.txt\n"
    "  lxbase.pas | Int=yes\n"
    "  lxmake.pas | Int=yes\n"
    "  lxsearch.pas | Int=yes\n"
    "  +Help | ZipPath=help\n"
    "    lexhound2.hlp\n"
    "    lexhound2.cnt\n"
    "  -\n"
    "  +Delphi7 | Compiler=d7, ZipPath=d7, Requires=dcldb70, FileVersion=7.0\n"
    "    lx20r70d.bpl\n"
    "    lx20f70d.bpl | Driver=f\n"
    "    lx20r70r.bpl | DstRoot=<system>, DstPath=!, Requires=\n"
    "  -\n"
    "  +CB6 | Compiler=cb6, ZipPath=cb6, Requires=dclstd60, FileVersion=6.0\n"
    "    lx20r61d.bpl\n"
    "  -\n"
    "-\n";

void WriteSetupArchives(TLocalPlatform& machine) {
  const std::filesystem::path setup = machine.LocalPath("c:\\setup");
  const std::string ours = VersionedFile({2, 0, 0, 1}, "Lexhound 2 Components");
  WriteZip(setup / "lh220.zip", {{"filelist.txt", kSetupScript},
                                 {"readme.txt", "Read me."},
                                 {"lxbase.int", "unit lxBase;"},
                                 {"lxmake.int", "unit lxMake;"},
                                 {"lxsearch.int", "unit lxSearch;"},
                                 {"help/lexhound2.hlp", "help"},
                                 {"help/lexhound2.cnt", "contents"}});
  // Entry paths start with d7/ and cb6/ to match each group's ZipPath in the script.
  WriteZip(setup / "lh220d7.zip",
           {{"d7/lx20r70d.bpl", ours}, {"d7/lx20f70d.bpl", ours}, {"d7/lx20r70r.bpl", ours}});
  WriteZip(setup / "lh220cb6.zip", {{"cb6/lx20r61d.bpl", ours}});
}

std::string MachineSnapshot(const std::filesystem::path& root) {
  // A sorted set makes the snapshot independent of directory iteration order. Directories end in
  // "/", and files are followed by ": " and their content.
  std::set<std::string> lines;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = std::filesystem::relative(entry.path(), root).string();
    lines.insert(path + (entry.is_directory() ? "/" : ": " + ReadFile(entry.path())));
  }
  std::string snapshot;
  for (const auto& line : lines) snapshot += line + "\n";
  return snapshot;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // If the file can't be opened, the stream reads nothing and an empty string is returned.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  // Parent folders are created first, and any existing content is truncated.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace lexhound::test
