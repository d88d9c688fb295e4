<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>app</name>
    <message>
        <source>请选择并确认芯片型号！</source>
        <translation>Please choose and confirm the chip type!</translation>
    </message>
    <message>
        <source>请加载目标文件！</source>
        <translation>Please load the data file!</translation>
    </message>
    <message>
        <source>请连接好设备!</source>
        <translation>Please connect the programmer!</translation>
    </message>
    <message>
        <source>请连接好设备！</source>
        <translation>Please connect the programmer!</translation>
    </message>
    <message>
        <source>编程器 %d ：下载数据......</source>
        <translation>Programmer %d : downloading data......</translation>
    </message>
    <message>
        <source>芯片%d : 启动自动编程，开始数据写入......</source>
        <translation>Chip%d : auto programming started, writing data......</translation>
    </message>
    <message>
        <source>芯片%d : 启动自动编程，擦除芯片......</source>
        <translation>Chip%d : auto programming started, erasing the chip......</translation>
    </message>
    <message>
        <source>芯片%d ：开始芯片查空......</source>
        <translation>Chip%d : blank check......</translation>
    </message>
    <message>
        <source>芯片 %d ：芯片擦除......</source>
        <translation>Chip %d : erasing the chip......</translation>
    </message>
    <message>
        <source>芯片%d ：开始芯片编程......</source>
        <translation>Chip%d : programming the chip......</translation>
    </message>
    <message>
        <source>芯片%d ：执行数据校验......</source>
        <translation>Chip%d : verifying the data......</translation>
    </message>
    <message>
        <source>芯片 1：读取芯片数据......</source>
        <translation>Chip 1: reading the chip data......</translation>
    </message>
    <message>
        <source>芯片 1：读取芯片信息数据......</source>
        <translation>Chip 1: reading the chip information......</translation>
    </message>
    <message>
        <source>芯片 1：读取芯片DID数据......</source>
        <translation>Chip 1: reading the chip DID......</translation>
    </message>
    <message>
        <source>进入脱机监控模式!</source>
        <translation>Off-line monitor mode entered!</translation>
    </message>
    <message>
        <source>%s中的&quot;%s&quot;不是有效的整数！</source>
        <translation>%s: &quot;%s&quot; is not a valid integer!</translation>
    </message>
    <message>
        <source>序列号初值</source>
        <translation>Serial Number Start</translation>
    </message>
    <message>
        <source>序列号增量</source>
        <translation>Serial Number Step</translation>
    </message>
    <message>
        <source>序列号地址</source>
        <translation>Serial Number Address</translation>
    </message>
    <message>
        <source>芯片 ：读取已下载到编程器中数据......</source>
        <translation>Chip : reading the data downloaded into the programmer......</translation>
    </message>
    <message>
        <source>产品 %s 已领用的最大序列号为 0x%.8x（%s 芯片%d，%s UTC）。</source>
        <translation>The highest serial number claimed for product %s is 0x%.8x (%s chip%d, %s UTC).</translation>
    </message>
    <message>
        <source>序列号初值由 0x%.8x 改为 0x%.8x，不再使用已领用的序列号。</source>
        <translation>Serial number start changed from 0x%.8x to 0x%.8x, past the numbers already claimed.</translation>
    </message>
    <message>
        <source>芯片%d ：序列号 0x%.8x 已被产品 %s 领用（%s 芯片%d，%s UTC），本通道不启动。请把序列号初值改为 0x%.8x 或更大。</source>
        <translation>Chip%d : serial number 0x%.8x is already claimed for product %s (%s chip%d, %s UTC); this channel does not start. Set the serial number start to 0x%.8x or higher.</translation>
    </message>
    <message>
        <source>芯片%d ：序列号 0x%.8x 无法在生产记录中领用（%s），本通道不启动。</source>
        <translation>Chip%d : serial number 0x%.8x could not be claimed in the production record (%s); this channel does not start.</translation>
    </message>
    <message>
        <source>芯片%d ：序列号无法领用：未设置产品名称，本通道不启动。</source>
        <translation>Chip%d : no serial number can be claimed without a product name; this channel does not start.</translation>
    </message>
    <message>
        <source>无法读取产品 %s 已领用的序列号（%s）。</source>
        <translation>The serial numbers claimed for product %s could not be read (%s).</translation>
    </message>
    <message>
        <source>序列号初值 0x%.8x 不大于产品 %s 已领用的最大序列号 0x%.8x（%s 芯片%d，%s UTC），已改为 0x%.8x。</source>
        <translation>Serial number start 0x%.8x is not above the highest number claimed for product %s, 0x%.8x (%s chip%d, %s UTC); changed to 0x%.8x.</translation>
    </message>
    <message>
        <source>序列号增量为 0，多个芯片会得到同一序列号，下载未启动。</source>
        <translation>The serial number step is 0: several chips would get the same number. The download did not start.</translation>
    </message>
    <message>
        <source>编程器 %d ：已为产品 %s 领用序列号 0x%.8x 起 %u 个（增量 0x%x）。</source>
        <translation>Programmer %d : claimed for product %s the serial numbers from 0x%.8x, %u of them (step 0x%x).</translation>
    </message>
    <message>
        <source>编程器 %d ：未限制烧写数量，只领用了首个序列号 0x%.8x；之后的序列号由编程器自行递增，未在生产记录中领用。</source>
        <translation>Programmer %d : no count limit, so only the first serial number 0x%.8x was claimed; the programmer counts on by itself past it, unclaimed in the production record.</translation>
    </message>
    <message>
        <source>按芯片实际大小读取数据</source>
        <translation>Read the chip&apos;s full size</translation>
    </message>
    <message>
        <source>按加载的数据文件大小读取数据</source>
        <translation>Read the size of the loaded data file</translation>
    </message>
    <message>
        <source>请输入有效的序列号数据!</source>
        <translation>Please enter valid serial number data!</translation>
    </message>
    <message>
        <source>数据内容超出数据缓冲区：%zu 字节从 0x%08x 起，缓冲区止于 0x%08x。</source>
        <translation>The data do not fit into the data buffer: %zu bytes from 0x%08x, the buffer ends at 0x%08x.</translation>
    </message>
    <message>
        <source>请输入有效的Log文件名称！</source>
        <translation>Please enter a valid log file name!</translation>
    </message>
    <message>
        <source>文件&quot;VRxNXPlus.VFR&quot;没有找到，请确认！</source>
        <translation>File &quot;VRxNXPlus.VFR&quot; was not found, please check!</translation>
    </message>
    <message>
        <source>读取芯片数据操作超时！</source>
        <translation>Reading the chip data timed out!</translation>
    </message>
    <message>
        <source>目标芯片数据已读出!</source>
        <translation>The chip data have been read!</translation>
    </message>
    <message>
        <source>编程器1 ：操作超时！</source>
        <translation>Programmer1 : operation timed out!</translation>
    </message>
    <message>
        <source>编程器2 ：操作超时！</source>
        <translation>Programmer2 : operation timed out!</translation>
    </message>
    <message>
        <source>芯片1 ：操作超时！</source>
        <translation>Chip1 : operation timed out!</translation>
    </message>
    <message>
        <source>芯片2 ：操作超时！</source>
        <translation>Chip2 : operation timed out!</translation>
    </message>
    <message>
        <source>芯片 %d：读取芯片数据，与缓冲区比较......</source>
        <translation>Chip %d: reading the chip to compare with the buffer......</translation>
    </message>
    <message>
        <source>编程器%d正在%s</source>
        <translation>Programmer %d is busy with: %s</translation>
    </message>
    <message>
        <source>现在退出将中断这些操作，芯片会处于未完成的状态。确定要退出吗？</source>
        <translation>Exiting now interrupts these operations and leaves their chips unfinished. Exit anyway?</translation>
    </message>
    <message>
        <source>收到系统信号 %d，程序退出。</source>
        <translation>Signal %d received, the program exits.</translation>
    </message>
    <message>
        <source>被中断的操作：%s。</source>
        <translation> Interrupted: %s.</translation>
    </message>
    <message>
        <source>生产记录无法写入（%s），操作未开始！请排除故障后重试。</source>
        <translation>The production record cannot be written (%s); the operation did not start! Mend the fault and try again.</translation>
    </message>
    <message>
        <source>产品 %s 已领用到序列号 0x%.8x，其后已无不超过 0xFFFFFFFF 的序列号，序列号初值 0x%.8x 未改动。请使用新的产品名称！</source>
        <translation>Product %s has claimed serial numbers up to 0x%.8x; no number above it is left below 0xFFFFFFFF, so the start value 0x%.8x stays. Use a new product name!</translation>
    </message>
    <message>
        <source>芯片%d ：序列号 0x%.8x 已被产品 %s 领用（%s 芯片%d，%s UTC），本通道不启动。该产品已领用到 0x%.8x，其后已无不超过 0xFFFFFFFF 的序列号，请使用新的产品名称！</source>
        <translation>Chip %d: serial number 0x%.8x is already claimed for product %s (%s chip %d, %s UTC); this channel does not start. The product has claimed numbers up to 0x%.8x and no number above it is left below 0xFFFFFFFF. Use a new product name!</translation>
    </message>
    <message>
        <source>芯片为 %u KB，校验失败时读回芯片约需 %u 秒。校验失败时是否读回芯片以查明原因？</source>
        <translation>The chip holds %u KB; reading it back after a failed verify takes about %u s. Read the chip back after a failed verify to find the cause?</translation>
    </message>
</context>
<context>
    <name>base</name>
    <message>
        <source>%s: 不是普通文件（管道、设备或目录），不能打开！</source>
        <translation>%s: not a regular file (a pipe, a device or a folder): not opened!</translation>
    </message>
</context>
<context>
    <name>chips</name>
    <message>
        <source>ADESTO</source>
        <translation>ADESTO</translation>
    </message>
    <message>
        <source>SST/Microchip</source>
        <translation>SST/Microchip</translation>
    </message>
    <message>
        <source>KH25Uxx</source>
        <translation>KH25Uxx</translation>
    </message>
    <message>
        <source>Winbond</source>
        <translation>Winbond</translation>
    </message>
    <message>
        <source>GigaDevice</source>
        <translation>GigaDevice</translation>
    </message>
    <message>
        <source>Macronix International</source>
        <translation>Macronix International</translation>
    </message>
    <message>
        <source>M25Pxx</source>
        <translation>M25Pxx</translation>
    </message>
    <message>
        <source>MD25xxx</source>
        <translation>MD25xxx</translation>
    </message>
    <message>
        <source>Puya Semiconductor</source>
        <translation>Puya Semiconductor</translation>
    </message>
    <message>
        <source>其他厂家</source>
        <translation>Other Makers</translation>
    </message>
    <message>
        <source>通用型号</source>
        <translation>Generic Types</translation>
    </message>
    <message>
        <source>M45xxx Chips</source>
        <translation>M45xxx Chips</translation>
    </message>
    <message>
        <source>Boya Microelectronice</source>
        <translation>Boya Microelectronice</translation>
    </message>
    <message>
        <source>华虹（Zealcore）</source>
        <translation>Huahong (Zealcore)</translation>
    </message>
    <message>
        <source>I2C EEPROM</source>
        <translation>I2C EEPROM</translation>
    </message>
    <message>
        <source>SPI EEPROM</source>
        <translation>SPI EEPROM</translation>
    </message>
    <message>
        <source>Microwire EEPROM</source>
        <translation>Microwire EEPROM</translation>
    </message>
    <message>
        <source>Temp. Sensor</source>
        <translation>Temp. Sensor</translation>
    </message>
    <message>
        <source>ESPRESSIF(乐鑫信息）</source>
        <translation>ESPRESSIF</translation>
    </message>
    <message>
        <source>启用非空报错（防叠料）</source>
        <translation>Fail on a non-blank chip (no double programming)</translation>
    </message>
    <message>
        <source>点击选择芯片.....</source>
        <translation>Click to choose a chip.....</translation>
    </message>
</context>
<context>
    <name>data</name>
    <message>
        <source>文件&quot;%s&quot;第%llu行%s，文件未加载！</source>
        <translation>File &quot;%s&quot; line %llu: %s; the file was not loaded!</translation>
    </message>
    <message>
        <source>文件&quot;%s&quot;中没有数据，文件未加载！</source>
        <translation>File &quot;%s&quot; holds no data; the file was not loaded!</translation>
    </message>
    <message>
        <source>不是以&quot;%c&quot;开头的记录</source>
        <translation>the record does not start with &quot;%c&quot;</translation>
    </message>
    <message>
        <source>扩展地址记录的地址域不为0</source>
        <translation>the address field of an extended address record is not 0</translation>
    </message>
    <message>
        <source>校验和错误</source>
        <translation>wrong checksum</translation>
    </message>
    <message>
        <source>记录类型不正确</source>
        <translation>wrong record type</translation>
    </message>
    <message>
        <source>地址超出数据缓冲区</source>
        <translation>the address lies beyond the data buffer</translation>
    </message>
    <message>
        <source>记录不完整</source>
        <translation>the record is incomplete</translation>
    </message>
    <message>
        <source>含有非十六进制字符</source>
        <translation>it holds a character that is not hexadecimal</translation>
    </message>
    <message>
        <source>有不成对的十六进制字符</source>
        <translation>it holds an odd number of hexadecimal digits</translation>
    </message>
    <message>
        <source>超过255个字符</source>
        <translation>it is longer than 255 characters</translation>
    </message>
    <message>
        <source>警告：文件中有%llu字节数据超出芯片容量（从地址0x%.6x起），不会写入芯片！</source>
        <translation>Warning: %llu bytes of the file lie beyond the chip size (from address 0x%.6x) and will not be written to the chip!</translation>
    </message>
    <message>
        <source>目标文件首地址 = 0x%.6x.</source>
        <translation>File Start Address = 0x%.6x.</translation>
    </message>
    <message>
        <source>目标文件尾地址 = 0x%.6x.</source>
        <translation>File End Address = 0x%.6x.</translation>
    </message>
    <message>
        <source>目标芯片首地址 = 0x%.6x.</source>
        <translation>Chip Start Address = 0x%.6x.</translation>
    </message>
    <message>
        <source>目标芯片尾地址 = 0x%.6x.</source>
        <translation>Chip End Address = 0x%.6x.</translation>
    </message>
    <message>
        <source>没有数据需要保存!</source>
        <translation>There are no data to save!</translation>
    </message>
    <message>
        <source>文件&quot;%s&quot;已保存！</source>
        <translation>File &quot;%s&quot; has been saved!</translation>
    </message>
    <message>
        <source>保存范围超出数据缓冲区：尾地址 0x%.8x &gt; 0x%.8x，文件未保存！</source>
        <translation>The range to save lies beyond the data buffer: end address 0x%.8x &gt; 0x%.8x; the file was not saved!</translation>
    </message>
    <message>
        <source>光标地址：0x%.8x</source>
        <translation>Cursor: 0x%.8x</translation>
    </message>
    <message>
        <source>找到：0x%.8x</source>
        <translation>Found: 0x%.8x</translation>
    </message>
    <message>
        <source>请输入要查找的内容！</source>
        <translation>Please enter what to find!</translation>
    </message>
    <message>
        <source>在芯片范围内没有找到&quot;%s&quot;！</source>
        <translation>&quot;%s&quot; was not found within the chip range!</translation>
    </message>
    <message>
        <source>&quot;%s&quot;不是十六进制字节（如 A5 5A 00）！</source>
        <translation>&quot;%s&quot; are not hexadecimal bytes (such as A5 5A 00)!</translation>
    </message>
    <message>
        <source>请输入要写入的十六进制字节！</source>
        <translation>Please enter the hexadecimal bytes to write!</translation>
    </message>
    <message>
        <source>写入范围0x%.8x..0x%.8x超出芯片尾地址0x%.8x，数据未修改！</source>
        <translation>The range 0x%.8x..0x%.8x lies beyond the chip end address 0x%.8x; the data were not changed!</translation>
    </message>
    <message>
        <source>地址0x%.8x起修改%u字节数据.</source>
        <translation>Changed the data at 0x%.8x: %u bytes.</translation>
    </message>
    <message>
        <source>撤销地址0x%.8x起%u字节数据的修改.</source>
        <translation>Undid the change at 0x%.8x: %u bytes.</translation>
    </message>
    <message>
        <source>没有可撤销的修改！</source>
        <translation>There is no change to undo!</translation>
    </message>
    <message>
        <source>文件&quot;%s&quot;没有结束记录，文件可能不完整，文件未加载！</source>
        <translation>The file &quot;%s&quot; ends without its end record: cut short? The file was not loaded!</translation>
    </message>
    <message>
        <source>警告：文件&quot;%s&quot;没有结束记录（S7/S8/S9），请确认文件是否完整！</source>
        <translation>Warning: the file &quot;%s&quot; has no end record (S7/S8/S9); make sure it is complete!</translation>
    </message>
    <message>
        <source>文件&quot;%s&quot;中没有本芯片的数据（数据从地址0x%.6x起，芯片尾地址0x%.6x），文件未加载！</source>
        <translation>The file &quot;%s&quot; holds no data for this chip (its data begin at 0x%.6x, the chip ends at 0x%.6x): the file was not loaded!</translation>
    </message>
    <message>
        <source>工程文件已损坏（%s），文件未加载！</source>
        <translation>The project file is damaged (%s): not loaded!</translation>
    </message>
    <message>
        <source>芯片容量为0</source>
        <translation>the chip size is 0</translation>
    </message>
    <message>
        <source>芯片类型代码%u不是芯片%s的代码%u</source>
        <translation>family code %u is not the code %s has, %u</translation>
    </message>
    <message>
        <source>芯片容量%u字节大于芯片的%u字节</source>
        <translation>a chip size of %u bytes is more than the chip&apos;s %u bytes</translation>
    </message>
    <message>
        <source>芯片范围0x%.6x..0x%.6x超出芯片的%u字节</source>
        <translation>the chip range 0x%.6x..0x%.6x lies outside the chip&apos;s %u bytes</translation>
    </message>
    <message>
        <source>数据与文件中的校验和不符：文件ACC32/ACC/CRC = 0x%.8x/0x%.4x/0x%.4x，数据 = 0x%.8x/0x%.4x/0x%.4x</source>
        <translation>the data do not match the file&apos;s checksums: file ACC32/ACC/CRC = 0x%.8x/0x%.4x/0x%.4x, data = 0x%.8x/0x%.4x/0x%.4x</translation>
    </message>
</context>
<context>
    <name>gui</name>
    <message>
        <source>VarnixNX-Plus SPI Flash/EEP  编程器</source>
        <translation>VarnixNX-Plus SPI Flash/EEP  Programmer</translation>
    </message>
    <message>
        <source>数据存储首地址：   </source>
        <translation>Start address of the data:   </translation>
    </message>
    <message>
        <source>数据内容：   </source>
        <translation>Data:   </translation>
    </message>
    <message>
        <source>校验和显示设置</source>
        <translation>Checksum Display</translation>
    </message>
    <message>
        <source>打开Quorix工程文件</source>
        <translation>Open Quorix Project File</translation>
    </message>
    <message>
        <source>保存为Quorix工程文件</source>
        <translation>Save as Quorix Project File</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>文件&quot;%s&quot;不存在，已从最近打开的文件中删除！</source>
        <translation>File &quot;%s&quot; no longer exists and was removed from the recent files!</translation>
    </message>
    <message>
        <source>输入型号查找芯片</source>
        <translation>Type to find a chip</translation>
    </message>
    <message>
        <source>查找：</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>修改：</source>
        <translation>Edit:</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>全部操作</source>
        <translation>All operations</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>全部通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>%1 条记录已导出到 %2</source>
        <translation>%1 rows exported to %2</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>每日良率</source>
        <translation>Daily Yield</translation>
    </message>
    <message>
        <source>每日良率（最近%1天）</source>
        <translation>Daily Yield (last %1 days)</translation>
    </message>
    <message>
        <source>生成Logog文件</source>
        <translation>Write a Log File</translation>
    </message>
    <message>
        <source>指定Log文件名：       </source>
        <translation>Log file name:       </translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source> 芯片配置  </source>
        <translation> Chip Setup  </translation>
    </message>
    <message>
        <source>  数据显示  </source>
        <translation>  Data View  </translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;加载</source>
        <translation>&amp;Load</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>下载目标程序到编程器的FLASH中</source>
        <translation>Download the data into the programmer&apos;s FLASH</translation>
    </message>
    <message>
        <source>读取目标芯片</source>
        <translation>Read Chip</translation>
    </message>
    <message>
        <source>从Flash芯片中读取数据</source>
        <translation>Read the data from the Flash chip</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>编程、校验并写入Option Bytes</source>
        <translation>Program, verify and write the Option Bytes</translation>
    </message>
    <message>
        <source>查空</source>
        <translation>Blank</translation>
    </message>
    <message>
        <source>在线擦除目标MCU Flash</source>
        <translation>Erase the target MCU Flash in circuit</translation>
    </message>
    <message>
        <source>擦除</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>编程</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>将目标代码写入到MCU的Flash中</source>
        <translation>Write the data into the MCU&apos;s Flash</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>编程数据的校验</source>
        <translation>Verify the programmed data</translation>
    </message>
    <message>
        <source>芯片选择</source>
        <translation>Chip Selection</translation>
    </message>
    <message>
        <source> 接口电平 </source>
        <translation> Interface Level </translation>
    </message>
    <message>
        <source>烧写控制</source>
        <translation>Programming Steps</translation>
    </message>
    <message>
        <source>时钟速率选择</source>
        <translation>Clock Rate</translation>
    </message>
    <message>
        <source>按芯片大小处理</source>
        <translation>Whole chip size</translation>
    </message>
    <message>
        <source>芯片配置</source>
        <translation>Chip Setup</translation>
    </message>
    <message>
        <source>烧写器控制</source>
        <translation>Programmer Control</translation>
    </message>
    <message>
        <source>添加序列号功能</source>
        <translation>Add Serial Numbers</translation>
    </message>
    <message>
        <source>序列号只存储于Flash区域！</source>
        <translation>Serial numbers are stored in the Flash area only!</translation>
    </message>
    <message>
        <source>序列号初值：</source>
        <translation>Serial number start:</translation>
    </message>
    <message>
        <source>序列号增量：</source>
        <translation>Serial number step:</translation>
    </message>
    <message>
        <source>序列号地址：</source>
        <translation>Serial number address:</translation>
    </message>
    <message>
        <source>大端存储模式</source>
        <translation>Big-endian order</translation>
    </message>
    <message>
        <source>允许联机序列号</source>
        <translation>Serial numbers from the PC</translation>
    </message>
    <message>
        <source>使用字符序列号</source>
        <translation>Serial numbers as text</translation>
    </message>
    <message>
        <source>设置固定序列号数据</source>
        <translation>Set Fixed Serial Data</translation>
    </message>
    <message>
        <source>限制烧写数量</source>
        <translation>Limit the chip count</translation>
    </message>
    <message>
        <source>自动检测芯片</source>
        <translation>Detect chips automatically</translation>
    </message>
    <message>
        <source>稳定时间(ms)： </source>
        <translation>Settle time (ms): </translation>
    </message>
    <message>
        <source>拿开时间(ms)：  </source>
        <translation>Removal time (ms):  </translation>
    </message>
    <message>
        <source>上电稳定时间(ms):  </source>
        <translation>Power-on settle time (ms):  </translation>
    </message>
    <message>
        <source>掉电时间(ms):     </source>
        <translation>Power-down time (ms):     </translation>
    </message>
    <message>
        <source>选择设备：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>查找设备</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>全部工位</source>
        <translation>All stations</translation>
    </message>
    <message>
        <source>良率</source>
        <translation>Yield</translation>
    </message>
    <message>
        <source>生产记录</source>
        <translation>Production Records</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>全部芯片</source>
        <translation>All chips</translation>
    </message>
    <message>
        <source>全部结果</source>
        <translation>All results</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>芯片</source>
        <translation>Chip</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>芯片良率</source>
        <translation>Yield by Chip</translation>
    </message>
    <message>
        <source>生产记录：</source>
        <translation>Production records: </translation>
    </message>
    <message>
        <source>；显示本地记录</source>
        <translation>; showing the local records</translation>
    </message>
    <message>
        <source>无法打开生产记录：</source>
        <translation>The production records could not be opened: </translation>
    </message>
    <message>
        <source>共 %1 条记录 · %2</source>
        <translation>%1 rows · %2</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>导出生产记录</source>
        <translation>Export Production Records</translation>
    </message>
    <message>
        <source>生产记录：%1 条记录已导出到 %2</source>
        <translation>Production records: %1 rows exported to %2</translation>
    </message>
    <message>
        <source>产品名称：</source>
        <translation>Product:</translation>
    </message>
    <message>
        <source>序列号按产品领用，整条生产线不重复；留空则按数据文件名和序列号地址命名</source>
        <translation>Serial numbers are claimed per product, once on the whole line; empty: named after the data file and the serial number address</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>0x100 或 0x100-0x1FF</source>
        <translation>0x100 or 0x100-0x1FF</translation>
    </message>
    <message>
        <source>The interface language changes when the program starts next.
界面语言将在程序下次启动时切换。</source>
        <translation>The interface language changes when the program starts next.
界面语言将在程序下次启动时切换。</translation>
    </message>
    <message>
        <source>通道1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>通道2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>USB序列号：</source>
        <translation>USB serial:</translation>
    </message>
    <message>
        <source>编程器：</source>
        <translation>Programmer:</translation>
    </message>
    <message>
        <source>状态：</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>结果：</source>
        <translation>Result:</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>OK/NG：</source>
        <translation>OK/NG:</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>忙</source>
        <translation>busy</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>lost</translation>
    </message>
    <message>
        <source>NG：%1</source>
        <translation>NG: %1</translation>
    </message>
    <message>
        <source>芯片与缓冲区比较</source>
        <translation>Compare Chip With Buffer</translation>
    </message>
    <message>
        <source>编程器%1</source>
        <translation>Programmer %1</translation>
    </message>
    <message>
        <source>开始比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>编程器%1：正在读取芯片并比较......</source>
        <translation>Programmer %1: reading the chip and comparing......</translation>
    </message>
    <message>
        <source>编程器%1：%2</source>
        <translation>Programmer %1: %2</translation>
    </message>
    <message>
        <source>不同的字节（点击或回车在数据缓冲区中查看）：</source>
        <translation>Differing bytes (click or Enter to see one in the data buffer):</translation>
    </message>
    <message>
        <source>……另有 %1 个不同字节未列出</source>
        <translation>... and %1 more differing bytes not listed</translation>
    </message>
    <message>
        <source>%1    芯片 %2    缓冲区 %3</source>
        <translation>%1    chip %2    buffer %3</translation>
    </message>
    <message>
        <source>未开始：生产记录无法写入（%1）</source>
        <translation>Not started: the production record cannot be written (%1)</translation>
    </message>
    <message>
        <source>良率与OK/NG总数统计的操作：%1</source>
        <translation>Yields and OK/NG totals count these operations: %1</translation>
    </message>
    <message>
        <source>序列号台账</source>
        <translation>Serial ledger</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>领用超过</source>
        <translation>Claims open over</translation>
    </message>
    <message>
        <source>分钟仍无记录视为未结清</source>
        <translation>minutes with no row are unsettled</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>已领用</source>
        <translation>Claimed</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>已作废（芯片失败）</source>
        <translation>Burnt (the chip failed)</translation>
    </message>
    <message>
        <source>已交给编程器离线使用</source>
        <translation>Handed to a unit off-line</translation>
    </message>
    <message>
        <source>已领用，未结清</source>
        <translation>Claimed, unsettled</translation>
    </message>
    <message>
        <source>空缺：%1 个未领用</source>
        <translation>Gap: %1 never claimed</translation>
    </message>
    <message>
        <source>共 %1 个：合格 %2，作废 %3，离线 %4，已领用 %5（其中未结清 %6）；空缺 %7 处共 %8 个</source>
        <translation>%1 numbers: %2 OK, %3 burnt, %4 off-line, %5 claimed (%6 unsettled); %7 gaps, %8 numbers never claimed</translation>
    </message>
    <message>
        <source>产品 %1 没有领用过序列号</source>
        <translation>No serial number was claimed for product %1</translation>
    </message>
    <message>
        <source>导出台账</source>
        <translation>Export ledger</translation>
    </message>
    <message>
        <source>台账已导出到 %1</source>
        <translation>Ledger exported to %1</translation>
    </message>
    <message>
        <source>Log文件编码</source>
        <translation>Log file encoding</translation>
    </message>
    <message>
        <source>校验失败时读回芯片，查明原因</source>
        <translation>Read the chip back after a failed verify to find the cause</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>序列号未写入：序列号地址为 -1（序列号功能未开启）。</source>
        <translation>No serial number written: the serial number address is -1 (serial numbers off).</translation>
    </message>
    <message>
        <source>序列号无法写入，操作未开始：地址 0x%08x 至 0x%08x 超出芯片范围 0x%08x 至 0x%08x，请把序列号地址改到芯片范围内，或载入包含该地址的数据！</source>
        <translation>The serial number cannot be written, the operation did not start: addresses 0x%08x to 0x%08x lie outside the chip range 0x%08x to 0x%08x. Move the serial number address into the chip range, or load data that hold it!</translation>
    </message>
    <message>
        <source>序列号无法写入，操作未开始：序列号地址为 -1，请设置芯片范围内的序列号地址！</source>
        <translation>The serial number cannot be written, the operation did not start: the serial number address is -1. Set an address within the chip range!</translation>
    </message>
    <message>
        <source>目标芯片数据已读出。</source>
        <translation>The chip data have been read.</translation>
    </message>
    <message>
        <source>无法打开串口 %s：</source>
        <translation>Serial port %s cannot be opened: </translation>
    </message>
    <message>
        <source>没有权限，该串口属于 %s 组：请执行 sudo usermod -aG %s $USER，然后重新登录！</source>
        <translation>no permission, the port belongs to group %s: run sudo usermod -aG %s $USER, then log in again!</translation>
    </message>
    <message>
        <source>没有权限：用户已加入 %s 组，重新登录后生效！</source>
        <translation>no permission: the user is in group %s, which takes effect at the next login!</translation>
    </message>
    <message>
        <source>没有读写权限（权限 %s）！</source>
        <translation>no read/write permission (mode %s)!</translation>
    </message>
    <message>
        <source>已被其他程序占用！</source>
        <translation>it is in use by another program!</translation>
    </message>
    <message>
        <source>已被其他程序占用：%s！</source>
        <translation>it is in use by another program: %s!</translation>
    </message>
    <message>
        <source>%s（进程 %s）</source>
        <translation>%s (process %s)</translation>
    </message>
    <message>
        <source>设备已不存在！</source>
        <translation>the device no longer exists!</translation>
    </message>
    <message>
        <source>找到设备 ：</source>
        <translation>Programmer found : </translation>
    </message>
    <message>
        <source>未找到设备!</source>
        <translation>No programmer found!</translation>
    </message>
    <message>
        <source>编程器%d已断开（%s）！</source>
        <translation>Programmer%d disconnected (%s)!</translation>
    </message>
    <message>
        <source>编程器%d已断开</source>
        <translation>Programmer%d disconnected</translation>
    </message>
    <message>
        <source>编程器%d已重新找到（%s）！</source>
        <translation>Programmer%d found again (%s)!</translation>
    </message>
    <message>
        <source>操作成功！</source>
        <translation>Operation OK!</translation>
    </message>
    <message>
        <source>序列号 0x%.8x</source>
        <translation>serial number 0x%.8x</translation>
    </message>
    <message>
        <source>序列号 0x%.8x 已作废</source>
        <translation>serial number 0x%.8x burnt</translation>
    </message>
    <message>
        <source>操作失败！</source>
        <translation>Operation failed!</translation>
    </message>
    <message>
        <source>数据包错误！</source>
        <translation>Packet error!</translation>
    </message>
    <message>
        <source>数据包校验错误！</source>
        <translation>Packet check error!</translation>
    </message>
    <message>
        <source>不认识的命令！</source>
        <translation>Unknown command!</translation>
    </message>
    <message>
        <source>Flash Memory错误！</source>
        <translation>Flash Memory error!</translation>
    </message>
    <message>
        <source>写Flash Memory错误！</source>
        <translation>Flash Memory write error!</translation>
    </message>
    <message>
        <source>数据校验错误！</source>
        <translation>Data verify error!</translation>
    </message>
    <message>
        <source>芯片校验和不正确！</source>
        <translation>Wrong chip checksum!</translation>
    </message>
    <message>
        <source>芯片类型不正确！</source>
        <translation>Wrong chip type!</translation>
    </message>
    <message>
        <source>芯片厂家型号不正确！</source>
        <translation>Wrong chip maker or model!</translation>
    </message>
    <message>
        <source>命令执行超时!</source>
        <translation>Command timed out!</translation>
    </message>
    <message>
        <source>通讯等待超时!</source>
        <translation>Communication timed out!</translation>
    </message>
    <message>
        <source>命令执行错误</source>
        <translation>Command error</translation>
    </message>
    <message>
        <source>接口错误或芯片未连接！</source>
        <translation>Interface error or no chip connected!</translation>
    </message>
    <message>
        <source>操作失败！错误代码: 0%d</source>
        <translation>Operation failed! Error code: 0%d</translation>
    </message>
    <message>
        <source>芯片为空！</source>
        <translation>The chip is blank!</translation>
    </message>
    <message>
        <source>芯片不为空！</source>
        <translation>The chip is not blank!</translation>
    </message>
    <message>
        <source>芯片擦除成功，开始编程......</source>
        <translation>Chip erased, programming......</translation>
    </message>
    <message>
        <source>芯片编程完成，执行校验......</source>
        <translation>Chip programmed, verifying......</translation>
    </message>
    <message>
        <source>编程器内部数据已读出。</source>
        <translation>The programmer&apos;s stored data have been read.</translation>
    </message>
    <message>
        <source>读取芯片信息数据成功: ID=</source>
        <translation>Chip information read: ID=</translation>
    </message>
    <message>
        <source>文件&quot;VRxNXPlus.VFR&quot;没有找到，请确认！</source>
        <translation>File &quot;VRxNXPlus.VFR&quot; was not found, please check!</translation>
    </message>
    <message>
        <source>确定升级编程器固件吗？</source>
        <translation>Upgrade the programmer firmware?</translation>
    </message>
    <message>
        <source>编程器%d：%s</source>
        <translation>Programmer%d: %s</translation>
    </message>
    <message>
        <source>固件文件&quot;VRxNXPlus.VFR&quot;：%s</source>
        <translation>Firmware file &quot;VRxNXPlus.VFR&quot;: %s</translation>
    </message>
    <message>
        <source>比较完成：芯片与缓冲区数据相同（0x%08x 字节）。</source>
        <translation>Compare done: the chip holds the same data as the buffer (0x%08x bytes).</translation>
    </message>
    <message>
        <source>比较完成：芯片与缓冲区有 %llu 个字节不同（共 0x%08x 字节），第一个在 0x%08x：芯片 0x%02x，缓冲区 0x%02x。</source>
        <translation>Compare done: %llu bytes differ between chip and buffer (of 0x%08x bytes), the first at 0x%08x: chip 0x%02x, buffer 0x%02x.</translation>
    </message>
    <message>
        <source>比较失败：芯片未能读完，没有比较结果！</source>
        <translation>Compare failed: the chip could not be read to its end; there is no result!</translation>
    </message>
    <message>
        <source>开始升级编程器1固件......</source>
        <translation>Upgrading the firmware of programmer 1......</translation>
    </message>
    <message>
        <source>开始升级编程器2固件......</source>
        <translation>Upgrading the firmware of programmer 2......</translation>
    </message>
    <message>
        <source>序列号会超过 0xFFFFFFFF，操作未开始：从 0x%.8x 起本次需要 %u 个序列号（增量 0x%x），连同之后的下一个序列号需到 0x%llx。请把序列号初值改为 0x%.8x 或更小！</source>
        <translation>Serial numbers would pass 0xFFFFFFFF; nothing started: from 0x%.8x this run needs %u serial numbers (step 0x%x), and with the next number after them it reaches 0x%llx. Set the start value to 0x%.8x or lower!</translation>
    </message>
    <message>
        <source>序列号会超过 0xFFFFFFFF，操作未开始：本次需要 %u 个序列号（增量 0x%x），任何序列号初值都会超过 0xFFFFFFFF。请减少烧写数量或序列号增量！</source>
        <translation>Serial numbers would pass 0xFFFFFFFF; nothing started: this run needs %u serial numbers (step 0x%x), more than any start value leaves room for. Lower the chip count or the step!</translation>
    </message>
    <message>
        <source>序列号步长 0x%x（增量 0x%x × %d 台编程器）超过 0xFFFF，编程器无法按此步长递增，下载未开始。请把序列号增量改为 0x%x 或更小！</source>
        <translation>The serial-number step 0x%x (step 0x%x × %d programmers) is wider than 0xFFFF, which the programmers cannot count by; the download did not start. Set the step to 0x%x or lower!</translation>
    </message>
    <message>
        <source>%s 没有应答：编程器是否仍在执行上次的操作？请拔下编程器后重新查找设备！</source>
        <translation>No answer from %s: a programmer still busy from an earlier run? Unplug it and search again!</translation>
    </message>
    <message>
        <source>校验失败，读回芯片数据以查明原因......</source>
        <translation>Verify failed; reading the chip back to find the cause......</translation>
    </message>
    <message>
        <source>芯片大于 %u KB，校验失败后未读回；要查明原因，请执行比较芯片。</source>
        <translation>The chip is larger than %u KB and was not read back after the failed verify; compare the chip to find the cause.</translation>
    </message>
    <message>
        <source>编程器%d正在读回芯片，本通道校验失败后未读回；要查明原因，请执行比较芯片。</source>
        <translation>Programmer %d is reading its chip back, so this channel&apos;s chip was not read back after the failed verify; compare the chip to find the cause.</translation>
    </message>
    <message>
        <source>读回比较：%llu 个字节不同，%llu 位应为1却为0，%llu 位应为0却为1；最先不同：%s</source>
        <translation>Read back: %llu bytes differ, %llu bits read 0 that should be 1, %llu bits read 1 that should be 0; first differences: %s</translation>
    </message>
    <message>
        <source>0x%08x 起 %u 字节</source>
        <translation>0x%08x, %u bytes</translation>
    </message>
    <message>
        <source>原因：有位应为1却为0，芯片未擦除或擦除不完全，请先擦除芯片！</source>
        <translation>Cause: bits that should be 1 read 0: the chip was not erased, or not wholly; erase the chip first!</translation>
    </message>
    <message>
        <source>原因：有位应为0却为1，未能写入（写保护、存储单元损坏或供电不足）！</source>
        <translation>Cause: bits that should be 0 read 1: they did not program (write protection, worn cells or supply)!</translation>
    </message>
    <message>
        <source>原因：%u 个块整块为 0xFF，未被写入（区域写保护或写入中断）！</source>
        <translation>Cause: %u blocks are wholly 0xFF and were not written (a protected region or a write that stopped)!</translation>
    </message>
    <message>
        <source>原因：状态寄存器 0x%02x 的块保护位 %s 已置位，被保护的区域未写入，请解除写保护！</source>
        <translation>Cause: status register 0x%02x has block-protection bits %s set, and the protected region was not written; remove the protection!</translation>
    </message>
    <message>
        <source>原因：数据位两个方向都不同，数据错误、芯片型号不符或接触不良！</source>
        <translation>Cause: bits differ both ways: wrong data, the wrong chip, or poor contact!</translation>
    </message>
    <message>
        <source>原因：读回的数据与缓冲区相同，校验时读数不稳定（接触不良或供电不足）！</source>
        <translation>Cause: the chip read back holds the buffer&apos;s data; the verify read it unsteadily (poor contact or supply)!</translation>
    </message>
    <message>
        <source>读回与缓冲区相同，读数不稳定</source>
        <translation>read back as the buffer, unsteady reads</translation>
    </message>
    <message>
        <source>未擦除：有位应为1却为0</source>
        <translation>not erased: bits that should be 1 read 0</translation>
    </message>
    <message>
        <source>未写入：有位应为0却为1</source>
        <translation>not programmed: bits that should be 0 read 1</translation>
    </message>
    <message>
        <source>%u 个块整块为 0xFF，未写入</source>
        <translation>%u blocks left at 0xFF, not written</translation>
    </message>
    <message>
        <source>块保护位 %s 已置位，未写入</source>
        <translation>block protection %s set, not written</translation>
    </message>
    <message>
        <source>数据错误：数据位两个方向都不同</source>
        <translation>wrong data: bits differ both ways</translation>
    </message>
    <message>
        <source>%s，首个不同地址 0x%08x</source>
        <translation>%s, first differing address 0x%08x</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>编程器</source>
        <translation>Programmer</translation>
    </message>
    <message>
        <source>芯片</source>
        <translation>Chip</translation>
    </message>
    <message>
        <source>系列</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>数据来源</source>
        <translation>Data source</translation>
    </message>
    <message>
        <source>校验和</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>CRC</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>字节</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>用时 (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Off-line</translation>
    </message>
    <message>
        <source>记录号</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>生产记录：%1 恢复写入，暂存的记录已补写</source>
        <translation>Production records: %1 writes again; the rows kept meanwhile have been written</translation>
    </message>
    <message>
        <source>生产记录：%1 已恢复连接，暂存的记录按顺序补传</source>
        <translation>Production records: %1 is reachable again; the kept rows are sent in order</translation>
    </message>
    <message>
        <source>生产记录：无法写入 %1（%2），记录暂存于 %3，恢复后补传</source>
        <translation>Production records: %1 cannot be written (%2); rows are kept in %3 and sent once it is back</translation>
    </message>
    <message>
        <source>生产记录：内存暂存已满 %1 条，最早的记录被丢弃</source>
        <translation>Production records: the memory store is full at %1 rows; the oldest rows were dropped</translation>
    </message>
    <message>
        <source>生产记录：%1；记录只写入本地文件</source>
        <translation>Production records: %1; rows go to the local file only</translation>
    </message>
    <message>
        <source>待传记录：%1</source>
        <translation>Rows to send: %1</translation>
    </message>
    <message>
        <source>生产记录：%1 无法写入（%2），排除故障之前不能开始操作</source>
        <translation>Production records: %1 cannot be written (%2); no operation can start until the fault is mended</translation>
    </message>
    <message>
        <source>生产记录：已选择不保存生产记录（records = none），本次运行的操作不留记录</source>
        <translation>Production records: keeping no record was chosen (records = none); the operations of this run leave no rows</translation>
    </message>
    <message>
        <source>生产记录：未能写入的记录暂存于 %1，恢复后补写</source>
        <translation>Production records: rows that could not be written wait in %1 and follow once the record takes them</translation>
    </message>
    <message>
        <source>生产记录：暂存文件也无法写入（%1），未写入的记录仅在内存中</source>
        <translation>Production records: the spool cannot be written either (%1); the rows not written are held in memory only</translation>
    </message>
    <message>
        <source>生产记录：%1 条记录未能写入任何文件，随程序结束而丢失</source>
        <translation>Production records: %1 rows could not be written to any file and are lost as the program ends</translation>
    </message>
    <message>
        <source>作业</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>批号</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>session</name>
    <message>
        <source>请选择芯片的型号...</source>
        <translation>Please choose the chip type...</translation>
    </message>
    <message>
        <source>请选择通讯口......</source>
        <translation>Please choose the port......</translation>
    </message>
    <message>
        <source>烧写OK总数: %d</source>
        <translation>Total OK: %d</translation>
    </message>
    <message>
        <source>烧写NG总数: %d</source>
        <translation>Total NG: %d</translation>
    </message>
    <message>
        <source>操作未完成！</source>
        <translation>Operation not finished!</translation>
    </message>
    <message>
        <source>系统自动生成Logo文件</source>
        <translation>Name the log file automatically</translation>
    </message>
    <message>
        <source>客户指定Log文件</source>
        <translation>Use the log file named below</translation>
    </message>
    <message>
        <source>生成新的文件</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>覆盖原文件</source>
        <translation>Overwrite the file</translation>
    </message>
    <message>
        <source>追加到原文件尾部</source>
        <translation>Append to the end of the file</translation>
    </message>
    <message>
        <source>显示芯片校验和</source>
        <translation>Show the chip checksum</translation>
    </message>
    <message>
        <source>显示文件校验和</source>
        <translation>Show the file checksum</translation>
    </message>
    <message>
        <source>固件升级</source>
        <translation>firmware upgrade</translation>
    </message>
    <message>
        <source>比较芯片与缓冲区</source>
        <translation>comparing the chip with the buffer</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>an operation</translation>
    </message>
    <message>
        <source>下载数据</source>
        <translation>download</translation>
    </message>
    <message>
        <source>自动编程</source>
        <translation>auto programming</translation>
    </message>
    <message>
        <source>查空</source>
        <translation>blank check</translation>
    </message>
    <message>
        <source>擦除芯片</source>
        <translation>chip erase</translation>
    </message>
    <message>
        <source>编程</source>
        <translation>programming</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>verify</translation>
    </message>
    <message>
        <source>读取芯片</source>
        <translation>chip read</translation>
    </message>
    <message>
        <source>读取芯片信息</source>
        <translation>chip ID read</translation>
    </message>
    <message>
        <source>写入指定地址</source>
        <translation>address write</translation>
    </message>
    <message>
        <source>编程器%d正忙，请等待当前操作结束！</source>
        <translation>Programmer %d is busy, please wait until its operation ends!</translation>
    </message>
    <message>
        <source>通道%d</source>
        <translation>Channel %d</translation>
    </message>
    <message>
        <source>、</source>
        <translation> and </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>芯片%d ：序列号 0x%.8x 的结果暂未写入领用记录（%s），将随生产记录补写。</source>
        <translation>Chip%d : the result of serial number 0x%.8x is not yet written onto its claim (%s); it follows with the production record.</translation>
    </message>
    <message>
        <source>不为空</source>
        <translation>NOT BLANK</translation>
    </message>
    <message>
        <source>GBK编码，CR LF换行</source>
        <translation>GBK, CR LF line ends</translation>
    </message>
    <message>
        <source>UTF-8编码，LF换行</source>
        <translation>UTF-8, LF line ends</translation>
    </message>
</context>
</TS>
