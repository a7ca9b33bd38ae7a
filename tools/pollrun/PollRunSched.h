#pragma once

#include <QTextStream>

class TArgs;

// pollrun's script and schedule commands:
//
//   script add NAME --machine ID (--poll REPORT [--mode x|z] | --send PROGRAM | --receive PROGRAM)...
//   script run NAME ID
//   schedule add NAME --event HH:MM,MACHINE,SCRIPT... [--auto-export FILE --append 0|1|2] [--auto-report]
//   schedule run NAME [--mode 0|1|2|3] [--offset HH:MM]
//   schedule delete NAME
//   start
//
// script add stores a script of those actions, in order, for the model of
// the machine; script run runs it on machine ID as Communicate > Scripted
// does and prints one "status: " line per action as its event ends, then
// "result: " and the merged result. schedule add stores a schedule; schedule
// run runs it through the run window's logic, without a window, until every
// event has ended, and prints each event's line and what stopped an event
// without a register ("notice: "). Both runs answer 0 when everything ended
// Successful, 1 otherwise. schedule delete removes a stored schedule, also
// one whose record cannot be read. start does the program's start-up work: the
// answers of reads and resets that an ended run left unstored are stored
// (and exported as their reads asked) and each is told, and what that run
// left pending is failed.
int RunScriptCommand(TArgs& args, QTextStream& out);
int RunScheduleCommand(TArgs& args, QTextStream& out);
int RunStartCommand(TArgs& args, QTextStream& out);
