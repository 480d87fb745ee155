  echo "a b">>"out file.txt"  
	pause
REM > nichts
"Prog"ram x" "y >z
@
