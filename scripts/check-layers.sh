#!/usr/bin/env bash
# Checks the layers of the tree (see ARCHITECTURE.md): each folder includes only the folders below it,
# every include names its folder, and no source file carries an old form name. Prints each breach and
# exits 1 if there is one. Usage: scripts/check-layers.sh [TREE]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder: the folders its files may include (as the include names them: "data/", "common/", ...)
declare -A allowed=(
  [data]="data"
  [app/report]="data report"
  [app/common]="data report common"
  [app/entry]="data report common entry"
  [app/conditions]="data report common entry conditions"
  [app/stock]="data report common stock"
  [app/masterdata]="data report common masterdata"
  [app/profiles]="data report common profiles"
  [app/summary]="data report common entry conditions masterdata summary"
  [app/shell]="data report common entry conditions stock masterdata profiles summary shell"
  [tools]="data common tools"
  [cli]="data report common entry conditions stock masterdata profiles summary shell tools cli"
)
# headers made by the build, not in the tree
generated='^(buildtreeprograms\.h|.*\.moc)$'

fail=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}; line=${rest%%:*}
    inc=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$rest")
    if [[ $inc != */* ]]; then
      [[ $inc =~ $generated ]] && continue
      echo "$file:$line: \"$inc\" does not name its folder"; fail=1; continue
    fi
    top=${inc%%/*}
    ok=0
    for a in ${allowed[$folder]}; do [[ $top == "$a" ]] && ok=1; done
    if [[ $ok == 0 ]]; then
      echo "$file:$line: $folder may not include \"$inc\""; fail=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder" 2>/dev/null)
done

old=$(find app data cli tools tests bench -type f \( -iname 'tfrm*' -o -iname 'tqr*' -o -iname 'tpdl*' -o -iname 'tform*' \) 2>/dev/null)
if [[ -n $old ]]; then
  echo "files named after an old form:"; echo "$old"; fail=1
fi
exit $fail
