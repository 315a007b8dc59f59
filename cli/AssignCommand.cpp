#include "AssignCommand.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <exception>
#include <memory>
#include <thread>

#include "BackupCollisions.h"
#include "BatchProgress.h"
#include "CliMessage.h"
#include "Construction.h"
#include "DryRun.h"
#include "FailureCause.h"
#include "FileErrorText.h"
#include "FileFacts.h"
#include "OutputFailure.h"
#include "JsonLine.h"
#include "KeptDiagnostics.h"
#include "OrderedWork.h"
#include "QuotedName.h"
#include "QuotingConsole.h"
#include "RecordedDiagnostics.h"
#include "TrailingBytes.h"
#include "ReplaceBatch.h"
#include "UnspannedAxes.h"

namespace {

/// One file on its way: loaded and mapped (beside others), then saved, then
/// reported.
struct FileWork {
    std::unique_ptr<CConstruction> construction;
    /// In a batch, what the load and the save reported, shown when the file
    /// is reported.
    RecordedDiagnostics recorded;
    RecordedDiagnostics saveRecorded;
    JobResult result;
    std::string backupPath;
    std::exception_ptr thrown;
    int64_t trailingBytes = 0;  ///< after the last section, not kept by the save
};

/// What became of one file: its status, and the reason sorbelt-cli gives
/// (empty when there is none to give).
struct FileReport {
    ExitStatus status;
    std::string reason;
};

FileReport ReportOf(const JobResult& result, ReferenceSource source, const std::string& backupPath)
{
    switch (result.outcome) {
    case JobOutcome::Saved:
        return {ExitStatus::Success, ""};
    case JobOutcome::NotLoaded:
        return {ExitStatus::NotLoaded,
                NotLoadedText(result.loadFailure, result.pointCount) + "; the file was not changed"};
    case JobOutcome::NoPoints:
        return {ExitStatus::Unusable, "there are no points to fit; the file was not written"};
    case JobOutcome::UnusablePoints:
        return {ExitStatus::Unusable, UnusablePointsReason(result.plan, source)};
    case JobOutcome::SaveFailed:
        if (result.saveFailure.cause == SaveCause::CantBackUp)
            return {ExitStatus::SaveFailed, "not saved: the backup " + QuotedName(backupPath) + " could not be made (" +
                                                WritingErrorCause(result.saveFailure.error) +
                                                "); the file was left as it was"};
        // Written over by another program meanwhile, the file was not left
        // as it was; its cause says what it may hold.
        if (result.saveFailure.error == kWrittenMeanwhile)
            return {ExitStatus::SaveFailed, NotSavedText(result.saveFailure)};
        return {ExitStatus::SaveFailed, NotSavedText(result.saveFailure) + "; the file was left as it was"};
    case JobOutcome::Mapped:
    case JobOutcome::EmptyPath:
        break;
    }
    return {ExitStatus::Unusable, "an empty path names no file"};
}

/// The counts of the summary line: files, and the names that named a file
/// given before.
struct Tally {
    size_t mapped = 0, unchanged = 0, failed = 0, namedAgain = 0;
};

const char* TallyWord(const FileReport& report, const JobResult& result)
{
    if (report.status != ExitStatus::Success)
        return "failed";
    return result.changedPoints > 0 ? "mapped" : "unchanged";
}

std::string Plural(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// The jobs asked for; by default one for each core where the files (of
/// `bytes` together) are large enough to pay for the threads: a small file
/// loads in less time than handing it from one thread to another costs, and
/// the saves take their turns one by one anyway.
unsigned JobsFor(unsigned asked, uintmax_t bytes, size_t files)
{
    if (asked > 0)
        return asked;
    constexpr uintmax_t kBytesForAJob = uintmax_t{512} << 10;
    if (files == 0 || bytes / files < kBytesForAJob)
        return 1;
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

ExitStatus RunAssignCommand(const std::vector<std::string>& files, const AssignSettings& settings)
{
    // Files that are one another's backups: refused before anything is read.
    const std::vector<BackupCollision> collisions = BackupCollisions(files, settings.backup);
    for (const BackupCollision& collision : collisions)
        ReportCliMessage(collision.file, collision.reason);
    if (!collisions.empty())
        return ExitStatus::Unusable;

    ExitStatus status = ExitStatus::Success;
    if (settings.dryRun) {
        for (const std::string& file : files)
            status = WorseStatus(status, DryRunFile(file, settings.points, settings.source));
        return status;
    }

    // The prompts go where the diagnostics go; with --json standard output
    // holds the objects alone.
    std::FILE* const promptStream = settings.json ? stderr : stdout;
    // More than one file is a batch: their saves become durable together,
    // and each file is reported once its save is done, in the order given.
    const bool batched = files.size() > 1;
    std::vector<FileWork> work(files.size());
    BatchProgress progress(files.size());
    ReplaceBatch batch;
    size_t reported = 0;
    Tally tally;
    // One file named twice (under one name or two) is mapped once: a second
    // save would put the first one's result in its backup. Found before any
    // save, which gives a file a new identity; the same look gives the sizes
    // the number of jobs is chosen by.
    std::vector<size_t> firstOf(files.size());
    std::map<FileIdentity, size_t> first;
    uintmax_t bytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        FileIdentity identity;
        uint64_t size = 0;
        firstOf[i] = batched && IdentityOf(files[i].c_str(), identity, &size) ? first.emplace(identity, i).first->second : i;
        bytes += size;
    }
    const unsigned jobs = batched ? JobsFor(settings.jobs, bytes, files.size()) : 1;

    const auto load = [&](size_t i, DiagnosticSink& diagnostics) {
        FileWork& w = work[i];
        try {
            w.construction = std::make_unique<CConstruction>();
            w.result = LoadAndMapTextureCoordinates(
                TextureJob{.m_path = files[i], .points = settings.points, .backupPath = {}, .source = settings.source},
                *w.construction, diagnostics);
        } catch (...) {
            w.thrown = std::current_exception();
        }
    };
    const auto jobOf = [&](size_t i) {
        return TextureJob{.m_path = files[i], .points = work[i].result.plan.points, .backupPath = work[i].backupPath,
                          .source = settings.source};
    };
    // sorbelt-cli's own lines about a file, and its JSON objects, each after
    // the progress line is taken away.
    const auto say = [&](const std::string& file, const std::string& reason) {
        progress.Clear();
        ReportCliMessage(file, reason);
    };
    const auto writeJson = [&](const nlohmann::ordered_json& object) {
        progress.Clear();
        WriteJsonLine(object);
    };
    const auto report = [&](size_t i, const KeptDiagnostics& diagnostics) {
        FileWork& w = work[i];
        const std::string& file = files[i];
        if (firstOf[i] != i) {
            const std::string reason = "is " + QuotedName(files[firstOf[i]]) + " again; it was done once";
            say(file, reason);
            tally.namedAgain += 1;
            if (settings.json)
                writeJson({{"path", file}, {"status", "unchanged"}, {"points", nullptr}, {"cause", reason}});
            return;
        }
        NoteCoreOutput(diagnostics.LastMessage(), promptStream);
        const FileReport fileReport = ReportOf(w.result, settings.source, w.backupPath);
        if (!fileReport.reason.empty())
            say(file, fileReport.reason);
        if (w.result.outcome == JobOutcome::Saved && w.trailingBytes > 0)
            say(file, TrailingBytesText(w.trailingBytes, true));
        if (w.result.outcome == JobOutcome::Saved && w.result.saturatedValues > 0)
            say(file, SaturatedValuesText(w.result.saturatedValues, true));
        const std::string word = TallyWord(fileReport, w.result);
        (word == "failed" ? tally.failed : word == "mapped" ? tally.mapped : tally.unchanged) += 1;
        if (settings.json) {
            const bool loaded = w.result.outcome != JobOutcome::NotLoaded && w.result.outcome != JobOutcome::EmptyPath;
            writeJson({{"path", file},
                           {"status", word},
                           {"points", loaded ? nlohmann::ordered_json(w.result.pointCount) : nullptr},
                           {"cause", fileReport.reason.empty() ? nullptr : nlohmann::ordered_json(fileReport.reason)}});
        }
        status = WorseStatus(status, fileReport.status);
    };
    // Commits the batch and reports every file saved or stopped since.
    const auto commitAndReport = [&](size_t upTo) {
        batch.Commit();
        for (; reported < upTo; ++reported) {
            if (!work[reported].recorded.Empty() || !work[reported].saveRecorded.Empty())
                progress.Clear();
            ConsoleDiagnostics console = QuotingConsole(files[reported], promptStream);
            KeptDiagnostics diagnostics(console);
            work[reported].recorded.ReplayTo(diagnostics);
            work[reported].saveRecorded.ReplayTo(diagnostics);
            NoteOutputFailure(promptStream, console.FlushError());
            report(reported, diagnostics);
            work[reported] = FileWork();
        }
    };

    const auto prepare = [&](size_t i) {
        if (batched && firstOf[i] == i)
            load(i, work[i].recorded);
    };
    const auto finish = [&](size_t i) {
        FileWork& w = work[i];
        if (!batched) {
            ConsoleDiagnostics console = QuotingConsole(files[i], promptStream);
            KeptDiagnostics diagnostics(console);
            load(i, diagnostics);
            if (w.thrown)
                std::rethrow_exception(w.thrown);
            if (w.result.outcome == JobOutcome::Mapped) {
                w.backupPath = BackupPath(files[i], settings.backup.control, settings.backup.suffix);
                SaveTextureCoordinates(jobOf(i), *w.construction, diagnostics, w.result);
            }
            NoteOutputFailure(promptStream, console.FlushError());
            w.trailingBytes = w.construction->trailingBytes;
            w.construction.reset();
            report(i, diagnostics);
            reported = i + 1;
            return;
        }
        if (w.thrown)
            std::rethrow_exception(w.thrown);
        // A load that found no file handle left while the batch holds those
        // of its group: the group is put in place, which gives them back,
        // and the file is loaded again, as a single run would load it.
        if (w.result.outcome == JobOutcome::NotLoaded && w.result.loadFailure.cause == LoadCause::CantOpen &&
            HandlesShort(w.result.loadFailure.error) && batch.Holding()) {
            commitAndReport(i);
            w.recorded = RecordedDiagnostics();
            load(i, w.recorded);
            if (w.thrown)
                std::rethrow_exception(w.thrown);
        }
        if (w.result.outcome == JobOutcome::Mapped) {
            if (batch.Full())
                commitAndReport(i);
            w.backupPath = BackupPath(files[i], settings.backup.control, settings.backup.suffix);
            SaveTextureCoordinates(jobOf(i), *w.construction, w.saveRecorded, w.result, batch);
        }
        if (w.construction)
            w.trailingBytes = w.construction->trailingBytes;
        w.construction.reset();
        // Counted as the files are mapped and written beside their old
        // content; their reports come in groups, as each group is committed.
        progress.Update(i + 1);
    };
    RunInOrder(files.size(), jobs, prepare, finish);
    commitAndReport(files.size());
    progress.Clear();

    if (files.size() > 1)
        ReportCliMessage(Plural(files.size() - tally.namedAgain, "file", "files") + ": " +
                         std::to_string(tally.mapped) + " mapped, " + std::to_string(tally.unchanged) + " unchanged, " +
                         std::to_string(tally.failed) + " failed" +
                         (tally.namedAgain > 0 ? " (" + Plural(tally.namedAgain, "name", "names") + " given again)" : ""));
    return status;
}
