#!/usr/bin/env bash
# Runs scripts/check_floors.sh over a small tree once per include form of the table below and
# fails when the script's verdict differs from the table's: every form that runs up a floor
# must fail it, every form that points down or sideways (or names no file of the tree) pass.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_floors.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# including file | include line | expected verdict (up: the check fails; ok: it passes)
cases=(
  'app/document/doc.cpp|#include "app/frame/main_frame.h"|up'
  'app/document/doc.cpp|#include "../frame/main_frame.h"|up'
  'app/document/doc.cpp|#include <app/frame/main_frame.h>|up'
  'app/document/doc.cpp|  #  include   <app/frame/main_frame.h>|up'
  'app/document/doc.cpp|#include"../raw/raw_view.h"|up'
  'app/document/sub/deep.cpp|#include "../../frame/main_frame.h"|up'
  'app/widgets/panel.cpp|#include "../frame/main_frame.h"|up'
  'app/widgets/panel.cpp|#include <app/raw/raw_view.h>|up'
  'common/dsp/filter.cpp|#include "../../app/document/doc.h"|up'
  'platform/ui/window.cpp|#include <common/dsp/filter.h>|up'
  'app/frame/main_frame.cpp|#include "../app_object.h"|up'
  'app/document/doc.cpp|#include "doc.h"|ok'
  'app/document/doc.cpp|#include "../stored_settings/settings.h"|ok'
  'app/document/doc.cpp|#include <platform/ui/window.h>|ok'
  'app/frame/main_frame.cpp|#include "../raw/raw_view.h"|ok'
  'app/frame/main_frame.cpp|#include <app/widgets/panel.h>|ok'
  'app/frame/main_frame.cpp|#include "../widgets/panel.h"|ok'
  'app/raw/raw_view.cpp|#include "widgets/panel.h"|ok'
  'app/app_object.cpp|#include "frame/main_frame.h"|ok'
  'app/document/doc.cpp|#include <vector>|ok'
  'app/document/doc.cpp|#include <''QWidget>|ok'
  'app/document/doc.cpp|#include "../../../outside/frame.h"|ok'
  'app/document/doc.cpp|// #include "app/frame/main_frame.h"|ok'
)

headers=(app/frame/main_frame.h app/raw/raw_view.h app/widgets/panel.h app/document/doc.h
         app/stored_settings/settings.h platform/ui/window.h common/dsp/filter.h app/app_object.h)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  for h in "${headers[@]}"; do
    mkdir -p "$tree/$(dirname "$h")"
    echo '#pragma once' >"$tree/$h"
  done
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\nint x = 0;\n' "$line" >"$tree/$file"
  if "$check" "$tree" >/dev/null 2>"$work/err"; then got=ok; else got=up; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': the check said $got, the table says $want" >&2
    sed 's/^/    /' "$work/err" >&2
    failed=1
  fi
done
if [ $failed -ne 0 ]; then
  exit 1
fi
echo "Floors check: ${#cases[@]} include forms judged as the table says."
