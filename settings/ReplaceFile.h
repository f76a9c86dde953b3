// Replacing a small file of the user's (the remembered settings) so that no
// crash or power loss leaves half a file or none: the new text goes to a
// temporary file beside the file's real place, is synced and renamed over it,
// and the folder is synced. A link is written through to its target; the
// file keeps its mode; a file without write permission is the user's and is
// left alone. Temporary files a killed run left are removed by the next one.
#pragma once

#include <filesystem>
#include <string>

enum class TReplaceOutcome {
    Written,
    ReadOnly, // the file has no write permission: left unchanged
    Failed,
};

struct TReplaceResult {
    TReplaceOutcome Outcome = TReplaceOutcome::Failed;
    std::string Failure;          // what went wrong, when Failed
    std::filesystem::path Target; // the file written (or left), after links
};

// Makes the missing folders of `folder` with mode 0700 (those that exist keep
// theirs). "" on success, else the failure.
std::string MakeFoldersPrivately(const std::filesystem::path& folder);

// Replaces the contents of `file` (or of the file its links lead to) with
// `text`. A new file gets mode 0600; the folder must exist.
TReplaceResult ReplaceFileContents(const std::filesystem::path& file, const std::string& text);

// The name pattern of this program's temporary files beside `target`:
// ".NAME.saving-" followed by six characters mkstemp chooses.
std::string TemporaryNamePrefix(const std::filesystem::path& target);
