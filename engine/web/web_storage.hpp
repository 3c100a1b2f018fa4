// Documents in the browser's storage, written synchronously so a closed tab loses no save.
#pragma once

#include "engine/files.hpp"

namespace eng {

class WebStorage : public DocumentStore {
 public:
  // persistent false keeps the documents in the page's memory only (scripted runs, which must
  // never touch the player's game).
  explicit WebStorage(bool persistent);

  std::optional<std::string> read(const std::string& name) override;
  std::string place() const override { return "in this browser"; }
  WriteProblem write(const std::string& name, const std::string& bytes,
                     std::string& error) override;
  bool rename(const std::string& from, const std::string& to) override;
  void offer(const std::string& name, const std::string& bytes) override;
  void ask(Chosen chosen) override;
  void keepForGood() override;
  bool mayBeDropped() override;
};

}  // namespace eng
