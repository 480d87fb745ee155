þSIMISA@@@@@@@@@@JINX0w0t______

Tr_Worldfile (
	Static (
		UiD ( 12 )
		FileName ( gerade_10m.s )
		Position ( 0 0 0 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Static (
		UiD ( 7 )
		FileName ( bogen.s )
		Position ( 0 0 0 )
		Matrix3x3 ( 1 0 0 0 1 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
)