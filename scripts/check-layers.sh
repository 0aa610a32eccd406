#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer:
# platform < foundation < shell < connections < workbench < transfer < app.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
layers=(platform foundation shell connections workbench transfer app)
status=0
for i in "${!layers[@]}"; do
    higher=("${layers[@]:$((i + 1))}")
    [ ${#higher[@]} -eq 0 ] && continue
    pattern="#include \"($(IFS='|'; echo "${higher[*]}"))/"
    if found=$(grep -rnE "$pattern" "$top/${layers[$i]}" --include='*.h' --include='*.cpp'); then
        echo "${layers[$i]}/ includes a higher layer:"
        echo "$found" | sed "s#$top/##"
        status=1
    fi
done
exit $status
