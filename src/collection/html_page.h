#pragma once
// A page of a run's disks, one self-contained HTML file: a card for each disk (an element with
// data-disk, its digest) with its label drawn as the sheet prints it, its volume label, serial
// number and path, and its files as a folding tree; a search box that narrows the cards to those
// holding a match, by find's rules (name_match.h), also taken from the page's address
// ("box.html#q=BRIXEL"). Its style and script are its own, and its policy lets it ask for nothing
// from anywhere. Every text is escaped: a name is never markup. Cards are written as the run
// goes; the file is put in place when it is closed.
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_drive.h"
#include "platform/file_store.h"

namespace tagmora {

struct PageCard {
  std::string digest;  // hex
  std::string path;    // UTF-8, where it was read from
  std::string form;
  std::string volumeLabel;  // UTF-8; empty for none
  std::string serial;       // "1A2B-3C4D"; empty for none
  std::string printed;      // "page 1, position 4", or empty
  std::string
      labelSvg;  // the label as it prints (LabelSvg: every text escaped), or empty when it went on none
  const std::vector<TreeEntry>* entries = nullptr;
  const VolumeSurvey* survey = nullptr;
};

class HtmlPageWriter {
 public:
  HtmlPageWriter(FileStore& files, std::string path) : files_(files), path_(std::move(path)) {}
  ~HtmlPageWriter();
  HtmlPageWriter(const HtmlPageWriter&) = delete;
  HtmlPageWriter& operator=(const HtmlPageWriter&) = delete;

  // Each returns 0 or the DOS error of the file operation.
  [[nodiscard]] int Open();
  [[nodiscard]] int Add(const PageCard& card);
  [[nodiscard]] int Close();

  const std::string& Path() const { return path_; }

 private:
  [[nodiscard]] int Put(const std::string& text);

  FileStore& files_;
  std::string path_;
  int handle_ = -1;
};

// The card's markup (what Add writes).
std::string CardHtml(const PageCard& card);

}  // namespace tagmora
