#include "support/private_cupsd.h"

#include <cups/cups.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/run_command.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kNotInstalled = 77;

std::string ScriptPath() {
  return std::string(TAGMORA_TEST_SUPPORT_DIR) + "/private_cupsd.sh";
}

}  // namespace

PrivateCupsd::PrivateCupsd() : socket_(dir_.path() + "/cups.sock") {
  std::string output;
  const std::string command = "PRIVATE_CUPSD_OWNER=" + std::to_string(getpid()) + " bash " + ScriptPath() +
                              " start " + dir_.path() + " 2>&1";
  const int status = RunCommand(command, output);
  if (status == kNotInstalled) {
    missing_ = output;
    return;
  }
  if (status != 0) throw std::runtime_error("the private cupsd did not start: " + output);
  running_ = true;
}

PrivateCupsd::~PrivateCupsd() {
  try {
    if (!missing_.empty()) return;
    Script("end " + dir_.path());
  } catch (...) {  // a scheduler that will not stop ends with its owner, the test
  }
}

void PrivateCupsd::Script(const std::string& arguments) const {
  std::string output;
  const std::string command =
      "PRIVATE_CUPSD_OWNER=" + std::to_string(getpid()) + " bash " + ScriptPath() + " " + arguments + " 2>&1";
  if (RunCommand(command, output) != 0) throw std::runtime_error(arguments + ": " + output);
}

void PrivateCupsd::AddQueue(const std::string& queue) {
  Script("listener " + dir_.path() + " printer-" + queue);
  Script("add-queue " + dir_.path() + " " + queue + " printer-" + queue);
}

std::string PrivateCupsd::Tool(const std::string& tool, const std::string& arguments) const {
  std::string output;
  if (RunCommand(tool + " -h " + socket_ + " " + arguments + " 2>&1", output) != 0) {
    throw std::runtime_error(tool + " " + arguments + ": " + output);
  }
  return output;
}

std::optional<std::string> PrivateCupsd::ReceivedJob(const std::string& queue, int n,
                                                     std::chrono::milliseconds within) const {
  const std::string job = "printer-" + queue + "/job-" + std::to_string(n) + ".bin";
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!fs::exists(fs::path(dir_.path()) / job)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return dir_.Read(job);
}

int PrivateCupsd::ReceivedCount(const std::string& queue) const {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fs::path(dir_.path()) / ("printer-" + queue), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("job-") && name.ends_with(".bin")) ++count;
  }
  return count;
}

std::vector<CupsdJob> PrivateCupsd::Jobs() const {
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (http == nullptr) throw std::runtime_error("the private cupsd does not answer");
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  httpClose(http);
  if (count < 0) throw std::runtime_error(std::string("Get-Jobs failed: ") + cupsLastErrorString());
  std::vector<CupsdJob> list;
  for (int i = 0; i < count; ++i) {
    const cups_job_t& job = jobs[i];
    list.push_back(
        CupsdJob{job.id, job.dest ? job.dest : "", job.title ? job.title : "", job.format ? job.format : ""});
  }
  cupsFreeJobs(count, jobs);
  return list;
}

std::optional<std::string> PrivateCupsd::JobAttribute(int id, const std::string& name) const {
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (http == nullptr) throw std::runtime_error("the private cupsd does not answer");
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  ipp_t* answer = cupsDoRequest(http, request, "/jobs/");
  httpClose(http);
  if (answer == nullptr || ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(answer);
    throw std::runtime_error(std::string("Get-Job-Attributes failed: ") + cupsLastErrorString());
  }
  std::optional<std::string> value;
  if (ipp_attribute_t* attribute = ippFindAttribute(answer, name.c_str(), IPP_TAG_ZERO)) {
    const char* text = ippGetString(attribute, 0, nullptr);
    value = text != nullptr ? text : "";
  }
  ippDelete(answer);
  return value;
}

void PrivateCupsd::Stop() {
  if (!running_) return;
  running_ = false;
  Script("stop " + dir_.path());
}

}  // namespace tagmora::testing
