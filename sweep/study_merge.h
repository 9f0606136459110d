// Joining the tables of a study's tasks (runs_task_I.csv, written by --task I --tasks N into
// one folder) into its runs table, runs.csv, with the study's record, study.json.
#pragma once

#include <string>
#include <vector>

#include "sweep/study.h"

namespace kaldor {

// Merges the task tables in dir, holding the study's lock. Throws KaldorError, writing
// nothing, when the folder holds no task records, when the records are not of one study or a
// study.json already there is of another, when a task is running now, when a table has no
// record beside it, holds a sample not dealt to its task or its header differs from the
// others', when a sample is in two tables (an overlap) or in none (a gap: a task that has not
// finished; the message names the tasks and gives the commands that run them again).
StudyTally merge_study(const std::string& dir, const std::vector<std::string>& command_line);

}  // namespace kaldor
